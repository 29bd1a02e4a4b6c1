/*
 * Draws a trend with Qt Charts: axes with their own labels, a line and a marker series for each
 * trend series, a footer and a cross-hair. configure() and createSeries() set up the chart,
 * setSeriesPoints() hands over the data, and fitAxes() then chooses the ranges and draws. Each
 * series keeps its full points; redraw() puts only a reduced set for the visible time range into
 * the Qt series, so each change of range or plot width has to pass through it. Wheel, drag and
 * zoomBy() change that range, and zoomed_ tells whether it still equals homeX_. Pictures and
 * printing share renderTo().
 */
#include "trends/ui/TrendChart.h"

#include "base/DelphiFormat.h"
#include "base/Errors.h"
#include "base/WholeFile.h"
#include "trends/TrendCsv.h"
#include "trends/TrendPoints.h"
#include "trends/TrendTimeTicks.h"
#include "trends/TrendValueTicks.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QValueAxis>

#include <cmath>

namespace {

// The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255. Higher
// bits are ignored.
QColor fromColorRef(TrendColour c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Both axes are category axes whose labels are ours: time labels sit on round times
// (RoundTimeTicks), which the date-time axis, dividing its range evenly, cannot do; value labels
// on round multiples (RoundValueTicks), where the value axis would sum its steps up and show the
// rounding noise.
QAbstractAxis *makeAxis(const QString &title) {
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setTitleText(title);
    return axis;
}

// makeAxis creates category axes, and QCategoryAxis derives from QValueAxis, so this cast holds
// for both axes of the chart.
std::pair<double, double> rangeOf(const QAbstractAxis *axis) {
    const auto *v = static_cast<const QValueAxis *>(axis);
    return {v->min(), v->max()};
}

// Sets range and labels together, as the labels are computed for just this range; changing the
// range alone would leave labels of the old one.
void setRangeOf(QAbstractAxis *axis, bool isTime, double lo, double hi) {
    auto *t = static_cast<QCategoryAxis *>(axis);
    // The old labels go first: the axis accepts a category only if its label is unique and its
    // value lies above the previous one.
    for (const QString &label : t->categoriesLabels())
        t->remove(label);
    t->setRange(lo, hi);
    t->setStartValue(lo);
    if (isTime)
        for (const TimeTick &tick : RoundTimeTicks(lo, hi))
            t->append(tick.label, tick.msecs);
    else
        for (const ValueTick &tick : RoundValueTicks(lo, hi))
            t->append(tick.label, tick.value);
}

QString valueText(double v, bool isTime) {
    // In this Delphi format mm is the month and nn the minutes.
    return isTime ? FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"),
                                   QDateTime::fromMSecsSinceEpoch(qint64(v)))
                  : FormatFloat(v);
}

constexpr double kWheelZoom = 1.25;

} // namespace

// The view takes the chart; the footer and the cross-hair lines are child items of the chart and
// are deleted with it.
TrendChart::TrendChart(QWidget *parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QChart *c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setPlotAreaBackgroundVisible(false);
    c->legend()->setAlignment(Qt::AlignRight);
    c->legend()->hide();
    footer_ = new QGraphicsSimpleTextItem(c);
    for (QGraphicsLineItem **line : {&crossV_, &crossH_}) {
        *line = new QGraphicsLineItem(c);
        (*line)->setPen(QPen(QColor(80, 80, 80), 0, Qt::DashLine));
        (*line)->setZValue(100);
        (*line)->hide();
    }
    menu_ = new QMenu(this);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { seriesMenu()->popup(mapToGlobal(pos)); });
    connect(c, &QGraphicsWidget::geometryChanged, this, [this] { placeFooter(); });
    // The number of points drawn depends on the plot width, so a new plot area needs a new
    // reduction.
    connect(c, &QChart::plotAreaChanged, this, [this] { redraw(); });
    // Axes from an empty definition, so that the methods that read a range have axes before the
    // first configure().
    TTrendRec empty;
    replaceAxes(empty);
}

TrendChart::~TrendChart() = default;

void TrendChart::configure(const TTrendRec &trend) {
    QChart *c = chart();
    c->setTitle(trend.title);
    setFooter(trend.footer);
    c->setBackgroundBrush(fromColorRef(trend.color));
    c->legend()->setVisible(trend.legend);
    replaceAxes(trend);
}

// Swaps both axes for new ones of the definition's kind and resets the zoom. The series are kept
// and attached to the new axes; their points are not drawn again here.
void TrendChart::replaceAxes(const TTrendRec &trend) {
    QChart *c = chart();
    for (QAbstractAxis *axis : c->axes()) {
        // The chart drops the drawing of a removed axis only once the event loop runs again;
        // a load that paints meanwhile would show it over the new axes.
        axis->hide();
        // removeAxis hands the axis back to the caller, hence the delete.
        c->removeAxis(axis);
        delete axis;
    }
    xIsTime_ = trend.axisX.isDateTime;
    yIsTime_ = trend.axisY.isDateTime;
    axisX_ = makeAxis(trend.axisX.title);
    axisY_ = makeAxis(trend.axisY.title);
    c->addAxis(axisX_, Qt::AlignBottom);
    c->addAxis(axisY_, Qt::AlignLeft);
    // A time axis gets its limits converted from Delphi days to the milliseconds the chart works
    // in; a number axis takes them as they are.
    ApplyTrendAxis(stateX_, trend.axisX, xIsTime_ ? DelphiDaysToMSecs : nullptr);
    ApplyTrendAxis(stateY_, trend.axisY, yIsTime_ ? DelphiDaysToMSecs : nullptr);
    settingRange_ = true;
    // The maximum is at least one above the minimum, so limits of 5 and 5 give 5 to 6 and not an
    // empty range.
    setRangeOf(axisX_, xIsTime_, stateX_.min, std::max(stateX_.max, stateX_.min + 1));
    setRangeOf(axisY_, yIsTime_, stateY_.min, std::max(stateY_.max, stateY_.min + 1));
    settingRange_ = false;
    homeX_ = rangeOf(axisX_);
    zoomed_ = false;
    // For range changes made elsewhere. The methods here raise settingRange_ while they set a
    // range and then draw once themselves.
    auto changed = [this] {
        if (!settingRange_)
            redraw();
    };
    // Only the time axis is watched: the reduction goes by the visible time range, and a new value
    // range leaves the chosen points as they are.
    connect(static_cast<QValueAxis *>(axisX_), &QValueAxis::rangeChanged, this, changed);
    for (Series &s : series_) {
        s.line->attachAxis(axisX_);
        s.line->attachAxis(axisY_);
        s.marks->attachAxis(axisX_);
        s.marks->attachAxis(axisY_);
    }
}

// Replaces the series by empty ones, in the order of the definition; that index is the one the
// other methods take. Points follow through setSeriesPoints().
void TrendChart::createSeries(const TTrendRec &trend) {
    hideCrossHair();
    // This deletes the Qt series that series_ points to, so series_ is cleared right after it.
    chart()->removeAllSeries();
    series_.clear();
    series_.resize(size_t(trend.series.size()));
    for (qsizetype i = 0; i < trend.series.size(); ++i) {
        const TTrendSeriesRec &rec = trend.series[i];
        Series &s = series_[size_t(i)];
        s.colour = fromColorRef(rec.color);
        s.width = rec.lineWidth();
        s.stairs = rec.stairs();
        s.line = new QLineSeries;
        s.line->setName(rec.name);
        s.line->setPen(QPen(s.colour, s.width, Qt::SolidLine));
        s.marks = new QScatterSeries;
        s.marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        // A little larger than the line: width 1 gives a marker of 5, width 2 one of 7.
        s.marks->setMarkerSize(2.0 * (s.width + 1) + 1);
        s.marks->setColor(s.colour);
        s.marks->setBorderColor(s.colour);
        s.marks->setVisible(false);
        // A series must belong to the chart before an axis can be attached to it.
        chart()->addSeries(s.line);
        chart()->addSeries(s.marks);
        for (QAbstractSeries *one :
             {static_cast<QAbstractSeries *>(s.line), static_cast<QAbstractSeries *>(s.marks)}) {
            one->attachAxis(axisX_);
            one->attachAxis(axisY_);
        }
        // The marker series has a legend entry of its own; hidden, it leaves one entry for each
        // trend series.
        for (QLegendMarker *m : chart()->legend()->markers(s.marks))
            m->setVisible(false);
        for (QLegendMarker *m : chart()->legend()->markers(s.line)) {
            // The entry keeps its colour when the line is hidden.
            m->setBrush(s.colour);
            connect(m, &QLegendMarker::clicked, this, &TrendChart::legendClicked);
        }
    }
}

QString TrendChart::seriesTitle(int i) const { return series_[size_t(i)].line->name(); }

// Takes over the points and draws them in the present range; the axes do not follow until
// fitAxes() is called.
void TrendChart::setSeriesPoints(int i, TrendSeriesPoints points) {
    Series &s = series_[size_t(i)];
    s.points = std::move(points);
    redraw(s);
}

// Joins the extremes of the series that have points, lets the axis states turn them into ranges,
// and makes the time range the new home. Series with a hidden line count too, so showing or hiding
// one does not call for other axes.
void TrendChart::fitAxes() {
    std::optional<std::pair<double, double>> xr, yr;
    for (const Series &s : series_) {
        if (s.points.empty())
            continue;
        xr = xr ? std::pair(std::min(xr->first, s.points.xMin), std::max(xr->second, s.points.xMax))
                : std::pair(s.points.xMin, s.points.xMax);
        yr = yr ? std::pair(std::min(yr->first, s.points.yMin), std::max(yr->second, s.points.yMax))
                : std::pair(s.points.yMin, s.points.yMax);
    }
    // The last argument is a minute in milliseconds on a time axis and one unit on a number axis.
    auto [x0, x1] = ShowAxisRange(stateX_, xr, xIsTime_ ? 60000.0 : 1.0);
    auto [y0, y1] = ShowAxisRange(stateY_, yr, yIsTime_ ? 60000.0 : 1.0);
    // Room at the ends the data decides, so that the first and last points, and lines along the
    // extremes, stand clear of the frame.
    const auto pad = [](const ChartAxisState &state, bool haveData, double &lo, double &hi) {
        // Both padded ends come from the unpadded range. Data from 0 to 100 gives -2 to 102; with
        // a fixed minimum only the upper end moves, giving 0 to 102.
        const auto [padded0, padded1] = PaddedRange(lo, hi);
        if (haveData && state.automatic && state.autoMin)
            lo = padded0;
        if (haveData && state.automatic && state.autoMax)
            hi = padded1;
    };
    pad(stateX_, xr.has_value(), x0, x1);
    pad(stateY_, yr.has_value(), y0, y1);
    settingRange_ = true;
    setRangeOf(axisX_, xIsTime_, x0, x1);
    setRangeOf(axisY_, yIsTime_, y0, y1);
    settingRange_ = false;
    homeX_ = {x0, x1};
    zoomed_ = false;
    redraw();
}

bool TrendChart::lineVisible(int i) const { return series_[size_t(i)].lineShown; }

// Hides the line through its pen. Making the series invisible would take its legend entry away as
// well, and with it the means to click it.
void TrendChart::setLineVisible(int i, bool visible) {
    Series &s = series_[size_t(i)];
    s.lineShown = visible;
    QPen pen = s.line->pen();
    pen.setStyle(visible ? Qt::SolidLine : Qt::NoPen);
    s.line->setPen(pen);
}

bool TrendChart::markersVisible(int i) const { return series_[size_t(i)].marks->isVisible(); }

void TrendChart::toggleMarkers(int i) {
    QScatterSeries *marks = series_[size_t(i)].marks;
    marks->setVisible(!marks->isVisible());
    // Showing the series brings its legend entry back, so it is hidden again after each change.
    for (QLegendMarker *m : chart()->legend()->markers(marks))
        m->setVisible(false);
}

// The same menu is refilled at each call, so its entries and check marks match the present series;
// the actions capture the index by value.
QMenu *TrendChart::seriesMenu() {
    menu_->clear();
    for (int i = 0; i < seriesCount(); ++i) {
        QAction *item = menu_->addAction(seriesTitle(i));
        item->setCheckable(true);
        item->setChecked(lineVisible(i));
        connect(item, &QAction::triggered, this, [this, i] { setLineVisible(i, !lineVisible(i)); });
    }
    return menu_;
}

void TrendChart::setFooter(const QString &text) {
    footer_->setText(text);
    placeFooter();
}

QString TrendChart::footer() const { return footer_->text(); }
QString TrendChart::title() const { return chart()->title(); }

// Reserves room for the footer below the plot and centres it there. A text 16 high gives room 20,
// a bottom margin of 28 and, in a chart 300 high, a position of 278. An empty text leaves a margin
// of 8.
void TrendChart::placeFooter() {
    QChart *c = chart();
    const QRectF text = footer_->boundingRect();
    const double room = footer_->text().isEmpty() ? 0 : text.height() + 4;
    QMargins m = c->margins();
    // Set only when it differs, since new margins lay out the chart again and this runs at each
    // change of its geometry.
    if (m.bottom() != int(room) + 8) {
        m.setBottom(int(room) + 8);
        c->setMargins(m);
    }
    footer_->setPos((c->size().width() - text.width()) / 2, c->size().height() - room - 2);
}

std::pair<double, double> TrendChart::visibleTimeRange() const { return rangeOf(axisX_); }

// An empty or reversed range, or one with NaN, is ignored. Returning to exactly the home range
// clears the zoom flag.
void TrendChart::setVisibleTimeRange(double from, double to) {
    if (!(to > from))
        return;
    settingRange_ = true;
    setRangeOf(axisX_, xIsTime_, from, to);
    settingRange_ = false;
    zoomed_ = std::pair(from, to) != homeX_;
    redraw();
}

void TrendChart::zoomBy(double factor) {
    const auto [x0, x1] = visibleTimeRange();
    const double xc = (x0 + x1) / 2, xw = (x1 - x0) / factor / 2;
    const auto [y0, y1] = rangeOf(axisY_);
    const double yc = (y0 + y1) / 2, yw = (y1 - y0) / factor / 2;
    settingRange_ = true;
    setRangeOf(axisY_, yIsTime_, yc - yw, yc + yw);
    settingRange_ = false;
    setVisibleTimeRange(xc - xw, xc + xw);
    // Set last, as setVisibleTimeRange has just written the flag from the time range alone.
    zoomed_ = true;
}

// Only the time axis goes home; the value axis keeps its range.
void TrendChart::resetZoomKeepValues() { setVisibleTimeRange(homeX_.first, homeX_.second); }

// Counted on the markers, because the line of a stairs series holds the output of StairPoints
// instead.
qsizetype TrendChart::drawnPointCount(int i) const { return series_[size_t(i)].marks->count(); }

void TrendChart::redraw() {
    for (Series &s : series_)
        redraw(s);
}

void TrendChart::redraw(Series &s) {
    const auto [x0, x1] = visibleTimeRange();
    const double plotWidth = chart()->plotArea().width();
    // One column for each pixel of the plot. Before the first layout the plot may have no width,
    // so the width of the widget stands in; there is at least one column.
    const int columns = std::max(1, int(plotWidth > 1 ? plotWidth : width()));
    const QList<QPointF> points = ReduceTrendPoints(s.points, x0, x1, columns);
    s.marks->replace(points);
    s.line->replace(s.stairs ? StairPoints(points) : points);
}

// Linear over the plot: 50 pixels into a plot 200 wide that shows 1000 to 2000 gives 1250.
// Positions outside the plot yield times outside the range.
double TrendChart::timeAt(const QPoint &pos) const {
    const QRectF plot = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(pos));
    const auto [x0, x1] = visibleTimeRange();
    return x0 + (at.x() - plot.left()) / plot.width() * (x1 - x0);
}

void TrendChart::wheelEvent(QWheelEvent *event) {
    // A wheel notch is 120 units; smaller movements give 0 steps and go to the base class.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || series_.empty()) {
        QChartView::wheelEvent(event);
        return;
    }
    const double factor = std::pow(kWheelZoom, steps);
    const double at = timeAt(event->position().toPoint());
    const auto [x0, x1] = visibleTimeRange();
    // The time under the pointer keeps its place: at 30 in a range of 0 to 100, one notch in gives
    // 6 to 86, where 30 is still at three tenths of the width.
    setVisibleTimeRange(at - (at - x0) / factor, at + (x1 - at) / factor);
    event->accept();
}

void TrendChart::mousePressEvent(QMouseEvent *event) {
    const QPointF at = chart()->mapFromScene(mapToScene(event->pos()));
    if (event->button() == Qt::LeftButton && chart()->plotArea().contains(at)) {
        dragFrom_ = event->pos();
        // The range at the press is kept, because each move is measured from it.
        dragRange_ = visibleTimeRange();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void TrendChart::mouseMoveEvent(QMouseEvent *event) {
    if (dragFrom_) {
        const double perPixel =
            (dragRange_.second - dragRange_.first) / chart()->plotArea().width();
        // Counted from the press and not from the last move, so no rounding adds up. With 0 to
        // 1000 on 500 pixels, 50 pixels to the right give a shift of 100 and show -100 to 900.
        const double shift = (event->pos().x() - dragFrom_->x()) * perPixel;
        setVisibleTimeRange(dragRange_.first - shift, dragRange_.second - shift);
        event->accept();
        return;
    }
    const QString text = crossHairAt(event->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    QChartView::mouseMoveEvent(event);
}

void TrendChart::mouseReleaseEvent(QMouseEvent *event) {
    if (dragFrom_ && event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        unsetCursor();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void TrendChart::resizeEvent(QResizeEvent *event) {
    // The base class resizes the chart first; placeFooter() reads that size.
    QChartView::resizeEvent(event);
    placeFooter();
}

void TrendChart::leaveEvent(QEvent *event) {
    hideCrossHair();
    QChartView::leaveEvent(event);
}

void TrendChart::hideCrossHair() {
    crossV_->hide();
    crossH_->hide();
}

// Moves the cross-hair to a point near pos and returns its tool tip, or hides it and returns an
// empty text. Each shown series offers its point nearest in time, and among these the one closest
// on screen wins; on a tie the earlier series stays.
QString TrendChart::crossHairAt(const QPoint &pos) {
    const QRectF plot = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(pos));
    if (!plot.contains(at)) {
        hideCrossHair();
        return {};
    }
    const double x = timeAt(pos);
    const Series *best = nullptr;
    size_t bestIndex = 0;
    QPointF bestPos;
    double bestDistance = 0;
    for (const Series &s : series_) {
        // A series counts as shown if either its line or its markers are.
        if (!s.lineShown && !s.marks->isVisible())
            continue;
        // Searched in the full points, so the text shows a stored value even where the drawing is
        // reduced.
        const auto i = NearestTrendPoint(s.points, x);
        if (!i)
            continue;
        const QPointF p = chart()->mapToPosition(QPointF(s.points.x[*i], s.points.y[*i]), s.line);
        const double d = std::hypot(p.x() - at.x(), p.y() - at.y());
        if (!best || d < bestDistance) {
            best = &s;
            bestIndex = *i;
            bestPos = p;
            bestDistance = d;
        }
    }
    // In a zoomed chart the nearest point may lie outside the plot, where the lines would run over
    // the axes.
    if (!best || !plot.contains(bestPos)) {
        hideCrossHair();
        return {};
    }
    crossV_->setLine(bestPos.x(), plot.top(), bestPos.x(), plot.bottom());
    crossH_->setLine(plot.left(), bestPos.y(), plot.right(), bestPos.y());
    crossV_->show();
    crossH_->show();
    return best->line->name() + u'\n' + valueText(best->points.x[bestIndex], xIsTime_) + u'\n' +
           valueText(best->points.y[bestIndex], yIsTime_);
}

// Draws the visible part of the view into the target with its proportions kept, so a target of
// another shape is not filled completely. The cross-hair is hidden first to keep it out of the
// picture.
void TrendChart::renderTo(QPainter &painter, const QRectF &target) {
    hideCrossHair();
    const QRectF source = mapToScene(viewport()->rect()).boundingRect();
    painter.setRenderHint(QPainter::Antialiasing);
    scene()->render(&painter, target, source, Qt::KeepAspectRatio);
}

// The extension chooses the format, in any case. Pictures show the chart as it is on screen; a CSV
// gets the full points of each series, whatever the zoom or visibility.
void TrendChart::exportTo(const QString &path, const QSize &wanted) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("csv")) {
        std::vector<TrendCsvSeries> list;
        for (const Series &s : series_)
            list.push_back({s.line->name(), &s.points});
        WriteTrendCsv(path, list, yIsTime_);
        return;
    }
    const QSize size = wanted.isValid() ? wanted : viewport()->size();
    const QRectF target(QPointF(0, 0), QSizeF(size));
    // Drawn in memory and written in one piece, so a failed write leaves no short file behind.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (ext == QLatin1String("png") || ext == QLatin1String("bmp")) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the drawing may not cover all of them.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            renderTo(painter, target);
        }
        if (!image.save(&out, ext == QLatin1String("png") ? "PNG" : "BMP"))
            throw FileError(path + QStringLiteral(": the picture cannot be written"));
    } else if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(target);
        svg.setTitle(title());
        // Declared after the generator, so it is destroyed first and completes the drawing before
        // the bytes are written to the file.
        QPainter painter(&svg);
        renderTo(painter, target);
    } else if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(&out);
        pdf.setTitle(title());
        pdf.setResolution(96);
        // Pixels at 96 per inch become points at 72 per inch: 960 by 480 pixels make a page of 720
        // by 360 points.
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        renderTo(painter, QRectF(painter.viewport()));
    } else {
        // Thrown before anything is written, also for a path without an extension.
        throw FileError(path + QStringLiteral(": the extension names no format (.png .bmp .svg "
                                              ".pdf .csv)"));
    }
    WriteWholeFile(path, bytes);
}

void TrendChart::print(QPrinter &printer) {
    QPainter painter(&printer);
    // The painter's viewport is the area of the page it can draw on, in printer pixels.
    renderTo(painter, QRectF(painter.viewport()));
}
