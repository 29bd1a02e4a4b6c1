// The PDF export: each prepared page becomes one content stream drawing the page's objects where
// prepare placed them, texts as the glyphs of their prepared lines in embedded font subsets.
#include "reports/engine/ExportFilters.h"
#include "reports/engine/PdfFile.h"
#include "reports/engine/PdfFonts.h"
#include "reports/engine/PdfImages.h"
#include "reports/engine/TextMeasure.h"

#include <QDateTime>

namespace report {

namespace {

// PDF measures in points, 72 to the inch, so a page 210 mm wide is about 595.28 points wide.
constexpr double PtPerMm = 72.0 / 25.4;
constexpr int AllSides =
    int(FrameSide::Left) | int(FrameSide::Top) | int(FrameSide::Right) | int(FrameSide::Bottom);

// What the content stream has set so far, so that repeated settings are left out.
struct GraphicsState {
    // The -1 values stand for nothing set yet, so the first font and line width on a page are
    // written out; colours use separate flags for this.
    int font = -1;
    double fontSize = -1;
    QRgb fill = 0, stroke = 0;
    bool fillSet = false, strokeSet = false;
    double lineWidth = -1;
};

// Writes one report in one call of run. The drawing functions append operators to content_, and
// writePage stores them as the page's stream. Object numbers are reserved before the objects are
// written, so one object can refer to another that comes later. The report is held by reference
// and must outlive the export.
class PdfExport {
  public:
    PdfExport(const PreparedReport &report, const QString &path)
        : report_(report), file_(path), fonts_(file_) {}

    void run() {
        // Each page dictionary names its parent and its resources, so both numbers are needed
        // before the first page, though the objects themselves can be written only after the last.
        const int pagesObject = file_.reserve();
        resources_ = file_.reserve();
        std::vector<int> pages;
        pages.reserve(report_.pages.size());
        for (const PreparedPage &page : report_.pages)
            pages.push_back(writePage(page, pagesObject));
        // Has to wait for the pages: drawing text keeps adding glyphs to the fonts, and drawing
        // pictures decides which images the resources list.
        fonts_.write();
        writeResources();

        std::string kids = "<< /Type /Pages /Kids [";
        for (int p : pages)
            kids += std::to_string(p) + " 0 R ";
        kids += "] /Count " + std::to_string(pages.size()) + " >>";
        file_.object(pagesObject, kids);
        const int catalog = file_.reserve();
        file_.object(catalog,
                     "<< /Type /Catalog /Pages " + std::to_string(pagesObject) + " 0 R >>");
        const int info = file_.reserve();
        // The closing Z declares the time as UTC, hence the UTC clock.
        std::string infoDict = "<< /Creator (Gravolt) /Producer (Gravolt) /CreationDate (D:" +
                               QDateTime::currentDateTimeUtc()
                                   .toString(QStringLiteral("yyyyMMddHHmmss"))
                                   .toStdString() +
                               "Z)";
        if (!report_.title.isEmpty()) {
            infoDict += " /Title ";
            AppendTextString(infoDict, report_.title);
        }
        file_.object(info, infoDict + " >>");
        file_.finish(catalog, info);
    }

  private:
    int writePage(const PreparedPage &page, int parent) {
        // Set before anything is drawn, because point measures upward from the bottom of the page.
        height_ = page.size.height();
        content_.clear();
        // Each page's stream starts from the default graphics state. Without this reset, a colour
        // or font left over from the page before would be taken as set and left out.
        state_ = {};
        content_ += "2 J\n"; // square caps, as the screen draws frames
        for (const PreparedObject &o : page.objects)
            draw(o);
        const int contents = file_.reserve();
        file_.stream(contents, {}, content_);
        std::string dict =
            "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 ";
        AppendNumber(dict, page.size.width() * PtPerMm);
        dict += ' ';
        AppendNumber(dict, page.size.height() * PtPerMm);
        dict += "] /Resources " + std::to_string(resources_) + " 0 R /Contents " +
                std::to_string(contents) + " 0 R >>";
        const int object = file_.reserve();
        file_.object(object, dict);
        return object;
    }

    void writeResources() {
        std::string dict = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " +
                           fonts_.resourceEntries() + ">> /XObject << ";
        // Names are the picture index plus one, as drawPicture writes them, so index 2 is /Im3.
        // Pictures that were not drawn, or could not be written, have no object and get no entry.
        for (size_t i = 0; i < images_.size(); ++i)
            if (images_[i].object)
                dict += "/Im" + std::to_string(i + 1) + ' ' + std::to_string(images_[i].object) +
                        " 0 R ";
        file_.object(resources_, dict + ">> >>");
    }

    // ---- drawing -------------------------------------------------------------------------

    void draw(const PreparedObject &o) {
        const ObjectStyle &s = report_.styles.at(size_t(o.style));
        switch (o.kind) {
        case ObjectKind::Text:
            // Later marks cover earlier ones, so the background goes first, then the text, then
            // the frame.
            if (s.fill.isValid()) {
                setFill(s.fill);
                rect(o.rect);
                content_ += "f\n";
            }
            drawText(o, s);
            drawFrame(s, o.rect);
            break;
        case ObjectKind::Line:
            setStroke(s);
            point(o.rect.topLeft());
            content_ += "m ";
            point(o.rect.bottomRight());
            content_ += "l S\n";
            break;
        case ObjectKind::Rectangle:
            // Colours and line width are set before the path begins, as PDF allows no such
            // operators between building a path and painting it.
            setStroke(s);
            if (s.fill.isValid())
                setFill(s.fill);
            rect(o.rect);
            // B fills and strokes the path, S only strokes it.
            content_ += s.fill.isValid() ? "B\n" : "S\n";
            break;
        case ObjectKind::Picture:
            drawPicture(o);
            drawFrame(s, o.rect);
            break;
        }
    }

    void drawText(const PreparedObject &o, const ObjectStyle &s) {
        if (o.text.isEmpty() || o.lines.empty())
            return;
        const FontFace &face = StyleFace(s);
        const int font = fonts_.use(face);
        const double unit = MmPerUnit(face, s.fontSize);
        const bool clip = TextOverflows(o, s);
        // The closing Q takes the viewer back to its settings from before q, so state_ must go
        // back too. Otherwise a font or colour set while clipped would be thought still in force.
        const GraphicsState saved = state_;
        if (clip) {
            content_ += "q ";
            rect(o.rect);
            // W makes the rectangle the clipping area, and n ends the path without painting it.
            content_ += "W n\n";
        }
        setFill(s.textColor.isValid() ? s.textColor : QColor(Qt::black));
        const double top = TextBlockTop(o, s);
        content_ += "BT\n";
        QPointF at; // each line's start, relative to the one before (the first: to the origin)
        // A font set by Tf stays in force after ET, so the next text in the same font and size can
        // do without it.
        if (state_.font != font || state_.fontSize != s.fontSize) {
            content_ += "/F" + std::to_string(font + 1) + ' ';
            AppendNumber(content_, s.fontSize);
            content_ += " Tf\n";
            state_.font = font;
            state_.fontSize = s.fontSize;
        }
        for (const TextLine &line : o.lines) {
            const double x = o.rect.left() + TextPadding + line.x;
            const double baseline = o.rect.top() + top + line.top + face.ascender * unit;
            // Td moves from the start of the line before, so differences are written. On a page
            // 100 mm high, baselines 10 and 15 mm down lie at 255.12 and 240.94 points, and the
            // second move is about -14.17.
            const QPointF start(x * PtPerMm, (height_ - baseline) * PtPerMm);
            AppendNumber(content_, start.x() - at.x());
            content_ += ' ';
            AppendNumber(content_, start.y() - at.y());
            content_ += " Td (";
            at = start;
            ForEachGlyph(face, o.text, line, [&](FontFace::Glyph g, char32_t c, long) {
                fonts_.addGlyph(font, g.id, c);
                appendGlyph(g.id);
            });
            content_ += ") Tj\n";
        }
        // The text object ends before the underlines, because paths cannot be built inside one.
        // They are filled with the text colour set above.
        content_ += "ET\n";
        if (s.underline)
            for (const TextLine &line : o.lines) {
                // The line is a filled rectangle centred on the underline position: a centre at 20
                // mm and a thickness of 0.4 mm give 19.8 to 20.2 mm.
                const double thickness = face.underlineThickness * unit;
                const double y = o.rect.top() + top + line.top +
                                 (face.ascender + face.underlinePosition) * unit - thickness / 2;
                rect(QRectF(o.rect.left() + TextPadding + line.x, y, line.width, thickness));
                content_ += "f\n";
            }
        if (clip) {
            content_ += "Q\n";
            state_ = saved;
        }
    }

    void drawFrame(const ObjectStyle &s, const QRectF &r) {
        if (!s.frameSides)
            return;
        setStroke(s);
        if (s.frameSides == AllSides) {
            rect(r);
            content_ += "S\n";
            return;
        }
        // Each chosen side adds its own move and line to one shared path, which the single S at
        // the end strokes.
        auto side = [&](FrameSide f, QPointF a, QPointF b) {
            if (!(s.frameSides & int(f)))
                return;
            point(a);
            content_ += "m ";
            point(b);
            content_ += "l ";
        };
        side(FrameSide::Left, r.topLeft(), r.bottomLeft());
        side(FrameSide::Top, r.topLeft(), r.topRight());
        side(FrameSide::Right, r.topRight(), r.bottomRight());
        side(FrameSide::Bottom, r.bottomLeft(), r.bottomRight());
        content_ += "S\n";
    }

    void drawPicture(const PreparedObject &o) {
        if (o.picture < 0)
            return;
        if (images_.size() < report_.pictures.size())
            images_.resize(report_.pictures.size());
        PdfImage &image = images_.at(size_t(o.picture));
        // A picture not yet tried has no object and an invalid size. A failed one is given 0 by 0,
        // which counts as valid, so it is not tried again wherever it appears; a written one is
        // reused through its object.
        if (!image.object && !image.size.isValid())
            image = WritePdfImage(file_, report_.pictures.at(size_t(o.picture)));
        if (!image.object) {
            image.size = QSize(0, 0); // tried once: not a picture
            return;
        }
        // The largest size of the same proportions that fits: 400 by 200 pixels in a 50 by 50 mm
        // object become 50 by 25 mm, placed at its top left.
        const QSizeF fit = QSizeF(image.size).scaled(o.rect.size(), Qt::KeepAspectRatio);
        content_ += "q ";
        AppendNumber(content_, fit.width() * PtPerMm);
        content_ += " 0 0 ";
        AppendNumber(content_, fit.height() * PtPerMm);
        content_ += ' ';
        // An image is drawn in a unit square with its origin at the lower left, so the matrix
        // scales it to the fitted size and moves it to the fitted picture's bottom edge. The q and
        // Q around it keep the scaling from later objects.
        point({o.rect.left(), o.rect.top() + fit.height()});
        content_ += "cm /Im" + std::to_string(o.picture + 1) + " Do Q\n";
    }

    // ---- operands ------------------------------------------------------------------------

    void point(QPointF mm) {
        // Page millimetres run down from the top, PDF points up from the bottom: on a page 297 mm
        // high, 27 mm down is 270 mm up, about 765.35 points.
        AppendNumber(content_, mm.x() * PtPerMm);
        content_ += ' ';
        AppendNumber(content_, (height_ - mm.y()) * PtPerMm);
        content_ += ' ';
    }

    void rect(const QRectF &r) {
        // Starts at the lower left corner so that a positive height reaches up to the top edge.
        // This only adds the path; the caller paints it or clips to it.
        point(r.bottomLeft());
        AppendNumber(content_, r.width() * PtPerMm);
        content_ += ' ';
        AppendNumber(content_, r.height() * PtPerMm);
        content_ += " re ";
    }

    void color(QColor c) {
        // Components go from 0 to 1, so a value of 128 is written as about 0.502.
        AppendNumber(content_, c.redF());
        content_ += ' ';
        AppendNumber(content_, c.greenF());
        content_ += ' ';
        AppendNumber(content_, c.blueF());
    }

    void setFill(const QColor &c) {
        if (state_.fillSet && state_.fill == c.rgb())
            return;
        color(c);
        content_ += " rg\n";
        state_.fill = c.rgb();
        state_.fillSet = true;
    }

    // Colour and width are compared separately, so a change of width alone writes only the width.
    // An invalid frame colour is drawn black.
    void setStroke(const ObjectStyle &s) {
        const QColor c = s.frameColor.isValid() ? s.frameColor : QColor(Qt::black);
        if (!state_.strokeSet || state_.stroke != c.rgb()) {
            color(c);
            content_ += " RG\n";
            state_.stroke = c.rgb();
            state_.strokeSet = true;
        }
        if (state_.lineWidth != s.frameWidth) {
            AppendNumber(content_, s.frameWidth * PtPerMm);
            content_ += " w\n";
            state_.lineWidth = s.frameWidth;
        }
    }

    // A glyph id as two bytes of a literal string (half the size of hex, so less to pack);
    // the bytes a string reads specially are escaped, a carriage return among them, which would
    // otherwise be read as a line feed.
    void appendGlyph(uint16_t id) {
        // The high byte goes first. Glyph 0x0128 gives the bytes 01 and 28, and the second, being
        // an opening parenthesis, gets a backslash before it.
        for (const char byte : {char(id >> 8), char(id & 0xFF)}) {
            if (byte == '(' || byte == ')' || byte == '\\') {
                content_ += '\\';
                content_ += byte;
            } else if (byte == '\r') {
                content_ += "\\r";
            } else {
                content_ += byte;
            }
        }
    }

    const PreparedReport &report_;
    // Must stay above fonts_, which is constructed from it: members are initialised in the order
    // they are declared.
    PdfFile file_;
    PdfFonts fonts_;
    std::vector<PdfImage> images_; // by picture index, written when first drawn
    int resources_ = 0;
    double height_ = 0; // of the page being written, mm
    std::string content_;
    GraphicsState state_;
};

} // namespace

void ExportPdf(const PreparedReport &report, const QString &path) { PdfExport(report, path).run(); }

} // namespace report
