#pragma once

#include "reports/engine/PagePainter.h"

#include <QWidget>

#include <optional>

namespace report {

// One page of a prepared report on white paper with a shadow, at a zoom; a marked rectangle
// (a find result) is outlined.
class PageView : public QWidget {
    Q_OBJECT

  public:
    explicit PageView(QWidget *parent = nullptr);

    void show(const PreparedReport *report, int page, double zoom);
    void setMark(std::optional<QRectF> mm) {
        mark_ = mm;
        update();
    }
    double pixelsPerMm() const;
    // The marked rectangle in this widget's pixels; nullopt when nothing is marked.
    std::optional<QRect> markArea() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    static constexpr int Border = 12;
    QPointF paperOrigin() const;
    const PreparedReport *report_ = nullptr;
    std::unique_ptr<PagePainter> painter_;
    int page_ = 0;
    double zoom_ = 1.0;
    std::optional<QRectF> mark_;
};

} // namespace report
