#include "reports/engine/PagePainter.h"

#include "reports/engine/TextMeasure.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

constexpr int AllSides =
    int(FrameSide::Left) | int(FrameSide::Top) | int(FrameSide::Right) | int(FrameSide::Bottom);

QPen framePen(const ObjectStyle &s, double pixelsPerMm) {
    QPen pen(s.frameColor.isValid() ? s.frameColor : QColor(Qt::black));
    pen.setWidthF(std::max(1.0, s.frameWidth * pixelsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

void PagePainter::paint(QPainter &painter, int index, double pixelsPerMm, QPointF origin) {
    const PreparedPage &page = report_.pages.at(size_t(index));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PreparedObject &o : page.objects) {
        const ObjectStyle &s = report_.styles.at(size_t(o.style));
        const QRectF r(origin + o.rect.topLeft() * pixelsPerMm, o.rect.size() * pixelsPerMm);
        switch (o.kind) {
        case ObjectKind::Text:
            if (s.fill.isValid())
                painter.fillRect(r, s.fill);
            paintText(painter, o, r, pixelsPerMm);
            paintFrame(painter, s, r, pixelsPerMm);
            break;
        case ObjectKind::Line:
            painter.setPen(framePen(s, pixelsPerMm));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rectangle:
            painter.setPen(framePen(s, pixelsPerMm));
            painter.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            break;
        case ObjectKind::Picture:
            if (o.picture >= 0) {
                const QImage &img = image(o.picture);
                if (!img.isNull()) {
                    QSizeF fit = img.size().scaled(r.size().toSize(), Qt::KeepAspectRatio);
                    painter.drawImage(QRectF(r.topLeft(), fit), img);
                }
            }
            paintFrame(painter, s, r, pixelsPerMm);
            break;
        }
    }
    painter.restore();
}

void PagePainter::paintText(QPainter &p, const PreparedObject &o, const QRectF &r,
                            double pixelsPerMm) {
    const ObjectStyle &s = report_.styles.at(size_t(o.style));
    const double fontScale = pixelsPerMm / (p.device()->logicalDpiY() / 25.4);
    if (fontScale != fontScale_) {
        fonts_.clear();
        fontScale_ = fontScale;
    }
    auto font = fonts_.find(o.style);
    if (font == fonts_.end()) {
        QFont f = StyleFont(s);
        f.setPointSizeF(s.fontSize * fontScale);
        font = fonts_.insert(o.style, f);
    }
    p.setFont(*font);
    p.setPen(s.textColor.isValid() ? s.textColor : QColor(Qt::black));
    const double pad = TextPadding * pixelsPerMm;
    int flags = int(s.alignment);
    if (s.wordWrap)
        flags |= Qt::TextWordWrap;
    // drawText clips to its rectangle by itself, and only when the text does not fit.
    p.drawText(r.adjusted(pad, pad, -pad, -pad), flags, o.text);
}

void PagePainter::paintFrame(QPainter &p, const ObjectStyle &s, const QRectF &r,
                             double pixelsPerMm) {
    if (!s.frameSides)
        return;
    p.setPen(framePen(s, pixelsPerMm));
    if (s.frameSides == AllSides) { // one path instead of four lines keeps long PDFs fast
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (s.frameSides & int(FrameSide::Left))
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (s.frameSides & int(FrameSide::Top))
        p.drawLine(r.topLeft(), r.topRight());
    if (s.frameSides & int(FrameSide::Right))
        p.drawLine(r.topRight(), r.bottomRight());
    if (s.frameSides & int(FrameSide::Bottom))
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

const QImage &PagePainter::image(int index) {
    auto it = images_.find(index);
    if (it == images_.end())
        it = images_.insert(index, QImage::fromData(report_.pictures.at(size_t(index))));
    return *it;
}

} // namespace report
