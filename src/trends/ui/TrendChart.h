#pragma once

#include "trends/TrendAxes.h"
#include "trends/TrendRec.h"
#include "trends/TrendSeriesData.h"

#include <QChartView>

#include <functional>
#include <vector>

class QAbstractAxis;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QMenu;
class QPrinter;
class QScatterSeries;

// The trend chart: captions, background, legend, the two axes, one line per trend series. It
// keeps every series' exact points and draws a reduction of them fitted to the visible time
// range and the pixel width, recomputed on every zoom, pan and resize. The mouse wheel zooms and
// dragging pans the time axis; a cross-hair shows the nearest point.
// The types exportTo() writes, as the save box's filter pairs.
inline constexpr const char *TrendExportFilter =
    "*.png|*.png|*.svg|*.svg|*.pdf|*.pdf|*.bmp|*.bmp|*.csv|*.csv";

class TrendChart : public QChartView {
    Q_OBJECT

  public:
    explicit TrendChart(QWidget *parent = nullptr);
    ~TrendChart() override;

    // Title, footer, background, legend and both axes; throws nothing, the axis state carries
    // over from the previous trend as the range rules need.
    void configure(const TTrendRec &trend);
    // Deletes every series and creates one empty line per trend series.
    void createSeries(const TTrendRec &trend);
    int seriesCount() const { return int(series_.size()); }
    QString seriesTitle(int i) const;
    // Replaces the exact points of series i and draws them.
    void setSeriesPoints(int i, TrendSeriesPoints points);
    const TrendSeriesPoints &seriesPoints(int i) const { return series_[size_t(i)].points; }
    // Fits both axes to the data by the trend's range rules; call after the points are set.
    void fitAxes();

    bool lineVisible(int i) const;
    void setLineVisible(int i, bool visible);
    bool markersVisible(int i) const;
    void toggleMarkers(int i);
    // The popup menu of the legend and the chart: one checkable item per series.
    QMenu *seriesMenu();

    void setFooter(const QString &text);
    QString footer() const;
    QString title() const;

    // Zoom and pan of the time axis.
    bool isZoomed() const { return zoomed_; }
    std::pair<double, double> visibleTimeRange() const;
    void setVisibleTimeRange(double from, double to);
    void zoomBy(double factor);
    // Back to the whole time range; the value axis keeps what it shows.
    void resetZoomKeepValues();
    // The points now drawn for series i (after reduction), for tests and the benchmark.
    qsizetype drawnPointCount(int i) const;

    // The cross-hair at a position of the view; returns the tooltip text, empty when no point
    // is near.
    QString crossHairAt(const QPoint &pos);

    // Pictures: .png, .bmp (the whole chart on white), .svg and .pdf (vector); .csv writes the
    // exact points. Throws FileError.
    void exportTo(const QString &path, const QSize &size = QSize());
    void print(QPrinter &printer);

  signals:
    void legendClicked();

  protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    struct Series {
        QLineSeries *line = nullptr;
        QScatterSeries *marks = nullptr;
        QColor colour;
        int width = 0;
        bool stairs = false;
        bool lineShown = true;
        TrendSeriesPoints points;
    };

    void replaceAxes(const TTrendRec &trend);
    void redraw();
    void redraw(Series &s);
    void placeFooter();
    void hideCrossHair();
    void renderTo(QPainter &painter, const QRectF &target);
    double timeAt(const QPoint &pos) const;

    std::vector<Series> series_;
    QAbstractAxis *axisX_ = nullptr;
    QAbstractAxis *axisY_ = nullptr;
    bool xIsTime_ = true;
    bool yIsTime_ = false;
    ChartAxisState stateX_, stateY_;
    std::pair<double, double> homeX_{0, 1};
    bool zoomed_ = false;
    bool settingRange_ = false;
    QGraphicsSimpleTextItem *footer_ = nullptr;
    QGraphicsLineItem *crossV_ = nullptr;
    QGraphicsLineItem *crossH_ = nullptr;
    QMenu *menu_ = nullptr;
    std::optional<QPoint> dragFrom_;
    std::pair<double, double> dragRange_{0, 0};
};
