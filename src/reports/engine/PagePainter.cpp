/*
 * Draws one prepared page by walking its objects in order, so later ones cover earlier ones. Each
 * object's box is scaled from millimetres to device pixels once, and the helpers work in that
 * pixel box; text is placed glyph by glyph from its prepared lines. Raw fonts and decoded pictures
 * are cached in the painter between calls and returned by reference, so each is used before the
 * next is asked for. Painter state is saved at the start and restored at the end.
 */
#include "reports/engine/PagePainter.h"

#include "reports/engine/TextMeasure.h"

#include <QGlyphRun>
#include <QPainter>

namespace report {

namespace {

constexpr int AllSides =
    int(FrameSide::Left) | int(FrameSide::Top) | int(FrameSide::Right) | int(FrameSide::Bottom);

QPen framePen(const ObjectStyle &s, double pixelsPerMm) {
    QPen pen(s.frameColor.isValid() ? s.frameColor : QColor(Qt::black));
    // At least one pixel wide: 0.1 mm at 4 pixels per mm would be 0.4. The square caps set below
    // run half a width past each end, so sides drawn as separate lines fill their corners.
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
        // With origin 20 and 4 pixels per mm, x = 10 mm lands at pixel 60.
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
            // The painter keeps the brush of an earlier rectangle, so an unfilled one has to clear
            // it.
            painter.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            break;
        case ObjectKind::Picture:
            if (o.picture >= 0) {
                const QImage &img = image(o.picture);
                if (!img.isNull()) {
                    // A picture keeps its proportions at the top left of its box: 200 by 100 in a
                    // box of 100 by 100 is drawn 100 by 50.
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
    if (o.text.isEmpty() || o.lines.empty())
        return;
    const ObjectStyle &s = report_.styles.at(size_t(o.style));
    const FontFace &face = StyleFace(s);
    const double unit = MmPerUnit(face, s.fontSize) * pixelsPerMm; // pixels per font unit
    // The em size in pixels: 2048 units at 0.01 pixel each ask for a font of 20.48.
    const QRawFont &font = rawFont(s, face, double(face.unitsPerEm) * unit);
    const QColor color = s.textColor.isValid() ? s.textColor : QColor(Qt::black);
    // Only text that overflows pays for save() and restore(). The clip is intersected, so one set
    // by the caller still holds.
    const bool clip = TextOverflows(o, s);
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.setPen(color);
    const double top = TextBlockTop(o, s);
    for (const TextLine &line : o.lines) {
        glyphs_.clear();
        offsets_.clear();
        ForEachGlyph(face, o.text, line, [&](FontFace::Glyph g, char32_t, long x) {
            glyphs_.append(g.id);
            offsets_.append(QPointF(double(x) * unit, 0));
        });
        // drawGlyphRun() wants the baseline, so the ascender is added to the top of the line.
        const QPointF baseline(r.left() + (TextPadding + line.x) * pixelsPerMm,
                               r.top() + (top + line.top) * pixelsPerMm + face.ascender * unit);
        if (!glyphs_.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(font);
            run.setGlyphIndexes(glyphs_);
            run.setPositions(offsets_);
            p.drawGlyphRun(baseline, run);
        }
        if (s.underline) {
            const double thickness = std::max(1.0, face.underlineThickness * unit);
            p.fillRect(QRectF(baseline.x(),
                              baseline.y() + face.underlinePosition * unit - thickness / 2,
                              line.width * pixelsPerMm, thickness),
                       color);
        }
    }
    if (clip)
        p.restore();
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

const QRawFont &PagePainter::rawFont(const ObjectStyle &s, const FontFace &face, double pixelSize) {
    auto it = rawFonts_.find({&face, pixelSize});
    if (it != rawFonts_.end())
        return it->second;
    // Clearing ends references given out earlier; paintText() asks once per call and keeps none
    // after it returns.
    if (rawFonts_.size() > 64) // zooming through many scales
        rawFonts_.clear();
    // The system's own font engine for this file, so that a PDF printer embeds it as text;
    // the face's bytes when the system picks another file for the family.
    QFont system(s.fontFamily);
    system.setBold(s.bold);
    system.setItalic(s.italic);
    QRawFont raw = QRawFont::fromFont(system);
    // 'head' holds a checksum over the whole file, so equal tables mean the same file, and glyph
    // numbers taken from the face fit the system's font.
    if (!raw.isValid() || raw.fontTable("head") != face.headTable())
        raw = QRawFont(face.data(), pixelSize);
    raw.setPixelSize(pixelSize);
    return rawFonts_.emplace(std::pair(&face, pixelSize), raw).first->second;
}

// Decoded on first use; a picture that cannot be decoded is kept as a null image, which paint()
// skips, so it is not tried again.
const QImage &PagePainter::image(int index) {
    auto it = images_.find(index);
    if (it == images_.end())
        it = images_.insert(index, QImage::fromData(report_.pictures.at(size_t(index))));
    return *it;
}

} // namespace report
