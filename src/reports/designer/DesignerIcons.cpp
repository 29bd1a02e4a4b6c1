/*
 * Paints the designer's tool bar pictures with QPainter on a transparent square pixmap and hands
 * each back as a QIcon. MakeIcon() sets up a 1.5 pixel pen and then picks the drawing by the kind
 * asked for. The alignment and sizing pictures go through blocks(), which changes the painter's
 * pen and brush and leaves them changed, so a guide line drawn after it takes the thinner pen.
 */
#include "reports/designer/DesignerIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace report::design {

namespace {

// In pixels. The shapes below have fixed coordinates meant for a side of 20, so another value here
// would crop them or leave a margin, not scale them.
constexpr int Size = 20;
const QColor Ink(40, 60, 110);
const QColor Paper(255, 255, 255);
const QColor Block(120, 160, 220);

// Coordinates ending in .5 put the 1 pixel pen exactly over one row or column of pixels: a left
// edge at 4.5 covers 4 to 5 and stays sharp under antialiasing.
void blocks(QPainter &p, const std::initializer_list<QRectF> &rects) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Block);
    for (const QRectF &r : rects)
        p.drawRect(r);
}

} // namespace

QIcon MakeIcon(DesignerIcon icon) {
    QPixmap pixmap(Size, Size);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.5));
    switch (icon) {
    case DesignerIcon::Pointer: {
        QPainterPath arrow;
        arrow.moveTo(6, 3);
        arrow.lineTo(6, 16);
        arrow.lineTo(9.5, 12.5);
        arrow.lineTo(12, 17.5);
        arrow.lineTo(14, 16.5);
        arrow.lineTo(11.5, 11.5);
        arrow.lineTo(16, 11.5);
        arrow.closeSubpath();
        p.setBrush(Paper);
        p.drawPath(arrow);
        break;
    }
    case DesignerIcon::Text: {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        // No brush has been set at this point, so the frame stays hollow.
        p.drawRect(QRectF(1.5, 1.5, 17, 17));
        p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case DesignerIcon::Line:
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
        break;
    case DesignerIcon::Rectangle:
        p.setBrush(Paper);
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        break;
    case DesignerIcon::Picture:
        p.setBrush(QColor(220, 235, 250));
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.setBrush(QColor(90, 150, 70));
        p.drawPolygon(QPolygonF({QPointF(3.5, 15.5), QPointF(8, 9), QPointF(11, 13),
                                 QPointF(13, 11), QPointF(16.5, 15.5)}));
        break;
    case DesignerIcon::AlignLeft:
        blocks(p, {QRectF(4.5, 4.5, 12, 4), QRectF(4.5, 11.5, 8, 4)});
        p.drawLine(QPointF(2.5, 2), QPointF(2.5, 18));
        break;
    case DesignerIcon::AlignRight:
        // Both blocks end at 15.5 (3.5 + 12 and 7.5 + 8), two pixels short of the guide line.
        blocks(p, {QRectF(3.5, 4.5, 12, 4), QRectF(7.5, 11.5, 8, 4)});
        p.drawLine(QPointF(17.5, 2), QPointF(17.5, 18));
        break;
    case DesignerIcon::AlignTop:
        blocks(p, {QRectF(4.5, 4.5, 4, 12), QRectF(11.5, 4.5, 4, 8)});
        p.drawLine(QPointF(2, 2.5), QPointF(18, 2.5));
        break;
    case DesignerIcon::AlignBottom:
        blocks(p, {QRectF(4.5, 3.5, 4, 12), QRectF(11.5, 7.5, 4, 8)});
        p.drawLine(QPointF(2, 17.5), QPointF(18, 17.5));
        break;
    case DesignerIcon::AlignHCentre:
        blocks(p, {QRectF(3.5, 4.5, 13, 4), QRectF(5.5, 11.5, 9, 4)});
        // Replaces the solid pen left by blocks(). Both blocks are centred on this axis: 3.5 + 13
        // / 2 and 5.5 + 9 / 2 are 10.
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.drawLine(QPointF(10, 1), QPointF(10, 19));
        break;
    case DesignerIcon::AlignVCentre:
        blocks(p, {QRectF(4.5, 3.5, 4, 13), QRectF(11.5, 5.5, 4, 9)});
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.drawLine(QPointF(1, 10), QPointF(19, 10));
        break;
    case DesignerIcon::SameWidth:
        blocks(p, {QRectF(3.5, 3.5, 13, 5), QRectF(3.5, 11.5, 13, 5)});
        break;
    case DesignerIcon::SameHeight:
        blocks(p, {QRectF(3.5, 3.5, 5, 13), QRectF(11.5, 3.5, 5, 13)});
        break;
    case DesignerIcon::SameSize:
        blocks(p, {QRectF(2.5, 2.5, 7, 7), QRectF(10.5, 10.5, 7, 7)});
        break;
    case DesignerIcon::Band:
        p.setBrush(QColor(226, 232, 242));
        p.drawRect(QRectF(1.5, 5.5, 17, 4));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 9.5, 17, 6));
        break;
    }
    return QIcon(pixmap);
}

} // namespace report::design
