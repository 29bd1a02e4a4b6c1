#pragma once

#include "reports/engine/FontFace.h"
#include "reports/engine/PreparedReport.h"

#include <QStringView>

// Text layout in millimetres, done once by prepare and drawn as it stands by the screen painter,
// the printer and the PDF writer. Advances come straight from the font (no hinting, no kerning),
// so every device places each glyph at the same spot.
namespace report {

// Blank kept between a text object's frame and its text, on every side.
inline constexpr double TextPadding = 0.5;

// The face a style's text is set in.
const FontFace &StyleFace(const ObjectStyle &style);

// Millimetres per font unit at a size in points.
inline double MmPerUnit(const FontFace &face, double points) {
    return points * (25.4 / 72.0) / face.unitsPerEm;
}

// The lines of a text laid out in a box `width` mm wide (padding included), wrapped at blanks
// (or anywhere in a word longer than the line) when the style wraps; "\n" always breaks.
TextLines LayoutLines(QStringView text, const ObjectStyle &style, double width);

// Height the text needs in a box `width` mm wide, padding included.
double TextHeight(const TextLines &lines);

// Lays out a prepared text object in its own box.
void LayOut(PreparedObject &object, const ObjectStyle &style);

// From the object's top edge to the top of its first line, after vertical alignment.
double TextBlockTop(const PreparedObject &object, const ObjectStyle &style);

// Whether some line reaches outside the object's box, so the text needs clipping to it.
bool TextOverflows(const PreparedObject &object, const ObjectStyle &style);

// Calls draw(glyph, character, x) for each glyph of one line that has ink or room (control
// characters left out, trailing blanks too), x in font units from the line's left edge.
template <typename Draw>
void ForEachGlyph(const FontFace &face, const QString &text, const TextLine &line, Draw draw) {
    qsizetype end = line.start + line.length;
    while (end > line.start && text[end - 1] == u' ')
        --end;
    long x = 0;
    for (qsizetype i = line.start; i < end; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < end && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        }
        if (c < 0x20)
            continue;
        const FontFace::Glyph g = face.glyph(c);
        draw(g, c, x);
        x += g.advance;
    }
}

} // namespace report
