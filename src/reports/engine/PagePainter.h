#pragma once

#include "reports/engine/FontFace.h"
#include "reports/engine/PreparedReport.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <map>

class QPainter;

// Paints prepared pages on any device (screen, image, printer): lengths in millimetres are
// scaled by pixelsPerMm. Texts are drawn as the glyphs of their prepared lines at the positions
// prepare gave them, as the PDF writer draws them, so the preview shows what the file holds.
namespace report {

class PagePainter {
  public:
    explicit PagePainter(const PreparedReport &report) : report_(report) {}

    // Paints page `index` with its top-left corner at `origin` (device pixels).
    void paint(QPainter &painter, int index, double pixelsPerMm, QPointF origin = {});

  private:
    void paintText(QPainter &p, const PreparedObject &o, const QRectF &r, double pixelsPerMm);
    void paintFrame(QPainter &p, const ObjectStyle &s, const QRectF &r, double pixelsPerMm);
    const QImage &image(int index);
    const QRawFont &rawFont(const ObjectStyle &s, const FontFace &face, double pixelSize);

    const PreparedReport &report_;
    QHash<int, QImage> images_;
    std::map<std::pair<const FontFace *, double>, QRawFont> rawFonts_;
    QList<quint32> glyphs_;  // of the line being drawn
    QList<QPointF> offsets_; // of its glyphs from the line's origin
};

} // namespace report
