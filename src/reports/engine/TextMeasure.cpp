/*
 * Breaks text into lines, positions them, and answers questions about the result. Layout runs in
 * font units and is converted to millimetres as each line is stored, with coordinates counted from
 * inside the padding. The height, vertical position and overflow functions read the stored lines,
 * so an object has to be laid out again after its text, style or width changes, before they are
 * asked.
 */
#include "reports/engine/TextMeasure.h"

#include <limits>

namespace report {

namespace {

// Reads the character at i (a surrogate pair as one) and moves i past it.
char32_t nextChar(QStringView text, qsizetype &i) {
    const char16_t u = text[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(u, text[i++].unicode());
    return u;
}

// Control characters take no room here, matching ForEachGlyph, which skips them.
int advanceOf(const FontFace &face, char32_t c) { return c < 0x20 ? 0 : face.glyph(c).advance; }

} // namespace

const FontFace &StyleFace(const ObjectStyle &style) {
    // A report sets most of its texts in one or two styles: remember the last one asked for.
    thread_local struct {
        QString family;
        bool bold = false, italic = false;
        const FontFace *face = nullptr;
    } last;
    // The font size is not part of the key, since a face is measured in its own units. The pointer
    // outlives the call, so a found face must stay alive.
    if (!last.face || last.bold != style.bold || last.italic != style.italic ||
        last.family != style.fontFamily) {
        last.face = &FontFace::find(style.fontFamily, style.bold, style.italic);
        last.family = style.fontFamily;
        last.bold = style.bold;
        last.italic = style.italic;
    }
    return *last.face;
}

TextLines LayoutLines(QStringView text, const ObjectStyle &style, double width) {
    const FontFace &face = StyleFace(style);
    const double scale = MmPerUnit(face, style.fontSize);
    const double lineHeight = (face.ascender + face.descender) * scale;
    const double inner = std::max(0.0, width - 2 * TextPadding);
    // In font units, to compare with summed advances. Without wrapping it is infinite, so the
    // overflow test below never fires.
    const double limit = style.wordWrap ? inner / scale : std::numeric_limits<double>::infinity();
    TextLines lines;
    double y = 0;
    auto addLine = [&](qsizetype start, qsizetype end, long units) {
        const double w = double(units) * scale;
        double x = 0;
        // A line wider than the box gets a negative x when right-aligned or centred; TextOverflows
        // relies on that.
        if (style.alignment & Qt::AlignRight)
            x = inner - w;
        else if (style.alignment & Qt::AlignHCenter)
            x = (inner - w) / 2;
        lines.push_back({start, end - start, x, y, w, lineHeight});
        y += lineHeight;
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) { // one paragraph per pass
        qsizetype lineStart = i;
        long w = 0;          // the line so far, trailing blanks included
        long inked = 0;      // the line up to its last non-blank character
        qsizetype wrap = -1; // where the line may break: after the last run of blanks
        long wrapWidth = 0, widthAtWrap = 0;
        while (i < n && text[i] != u'\n') {
            qsizetype next = i;
            const char32_t c = nextChar(text, next);
            const int adv = advanceOf(face, c);
            if (c == U' ') {
                w += adv;
                i = next;
                // Blanks are not tested against the limit, so they may hang past it. Those that
                // open a line offer no break, which would leave a line without ink.
                if (inked > 0 || wrap >= 0) {
                    wrap = i;
                    wrapWidth = inked;
                    widthAtWrap = w;
                }
                continue;
            }
            // The character is not consumed here: after the break it is tried again on the new
            // line. Requiring one character per line keeps the loop moving even when the limit is
            // 0.
            if (double(w + adv) > limit && i > lineStart) {
                if (wrap > lineStart) { // break after the blanks; the word goes down
                    addLine(lineStart, wrap, wrapWidth);
                    lineStart = wrap;
                    // Keeps the width of the word part already read. With a limit of 10 and
                    // advances of 2, "ab cdef" overflows at "e": the line "ab " is stored with
                    // width 4, and 10 - 6 leaves 4 for "cd".
                    w -= widthAtWrap;
                    inked = w;
                } else { // one word longer than the line: break inside it
                    addLine(lineStart, i, inked);
                    lineStart = i;
                    w = inked = 0;
                }
                wrap = -1;
                continue;
            }
            w += adv;
            inked = w;
            i = next;
        }
        // Runs for empty paragraphs too: an empty text yields one line, and "a" followed by a line
        // break yields two.
        addLine(lineStart, i, inked);
        if (i >= n)
            break;
        ++i; // the "\n"
    }
    return lines;
}

double TextHeight(const TextLines &lines) {
    const double textHeight = lines.empty() ? 0 : lines.back().top + lines.back().height;
    return textHeight + 2 * TextPadding;
}

void LayOut(PreparedObject &object, const ObjectStyle &style) {
    object.lines = LayoutLines(object.text, style, object.rect.width());
}

double TextBlockTop(const PreparedObject &object, const ObjectStyle &style) {
    if (object.lines.empty())
        return TextPadding;
    // Negative when the text is taller than the box; bottom or centre alignment then starts it
    // higher, possibly above the box. With height 10 and a text needing 6, bottom gives 4.5 and
    // centre 2.5.
    const double room = object.rect.height() - TextHeight(object.lines);
    if (style.alignment & Qt::AlignBottom)
        return TextPadding + room;
    if (style.alignment & Qt::AlignVCenter)
        return TextPadding + room / 2;
    return TextPadding;
}

bool TextOverflows(const PreparedObject &object, const ObjectStyle &style) {
    if (object.lines.empty())
        return false;
    const double top = TextBlockTop(object, style);
    const double eps = 1e-6;
    // Measured against the frame, not the padded area, so text may run into the padding: in a 41
    // mm box a right-aligned line of 40.4 starts at 0.1 and still fits.
    if (top < -eps ||
        top + object.lines.back().top + object.lines.back().height > object.rect.height() + eps)
        return true;
    for (const TextLine &line : object.lines)
        if (TextPadding + line.x < -eps ||
            TextPadding + line.x + line.width > object.rect.width() + eps)
            return true;
    return false;
}

} // namespace report
