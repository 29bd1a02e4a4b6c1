/*
 * Paints one report page at a zoom, centred across the widget on a dark ground, with an optional
 * highlighted rectangle. The report is borrowed, so the caller keeps it alive while it is shown.
 * Page and mark positions are in millimetres and become pixels through one shared scale and
 * origin, which keeps the mark aligned with the print beneath it.
 */
#include "reports/engine/ui/PageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace report {

// Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
PageView::PageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PageView::show(const PreparedReport *report, int page, double zoom) {
    // Only the address is compared: new content at the same address needs a show(nullptr) in
    // between to get a new painter.
    if (report != report_)
        painter_ = report ? std::make_unique<PagePainter>(*report) : nullptr;
    report_ = report;
    page_ = page;
    zoom_ = zoom;
    // Each call drops the mark, so setMark has to follow show.
    mark_.reset();
    resize(sizeHint());
    updateGeometry();
    update();
}

double PageView::pixelsPerMm() const { return logicalDpiX() / 25.4 * zoom_; }

QSize PageView::sizeHint() const {
    if (!report_ || report_->pages.empty())
        return QSize(2 * Border, 2 * Border);
    const QSizeF mm = report_->pages[size_t(page_)].size;
    return (mm * pixelsPerMm()).toSize() + QSize(2 * Border, 2 * Border);
}

QPointF PageView::paperOrigin() const {
    const double paperWidth = report_->pages[size_t(page_)].size.width() * pixelsPerMm();
    return QPointF((width() - paperWidth) / 2, Border);
}

std::optional<QRect> PageView::markArea() const {
    if (!mark_ || !report_ || report_->pages.empty())
        return std::nullopt;
    const double scale = pixelsPerMm();
    return QRectF(paperOrigin() + mark_->topLeft() * scale, mark_->size() * scale).toAlignedRect();
}

void PageView::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!report_ || report_->pages.empty())
        return;
    const double scale = pixelsPerMm();
    const QSizeF paper = report_->pages[size_t(page_)].size * scale;
    const QPointF origin = paperOrigin();
    p.fillRect(QRectF(origin + QPointF(4, 4), paper), QColor(0, 0, 0, 90));
    p.fillRect(QRectF(origin, paper), Qt::white);
    painter_->paint(p, page_, scale, origin);
    if (mark_) {
        p.setPen(QPen(QColor(230, 120, 0), 2));
        p.setBrush(QColor(255, 200, 0, 60));
        p.drawRect(*markArea());
    }
}

} // namespace report
