#pragma once

#include "reports/engine/FontFace.h"
#include "reports/engine/PdfFile.h"

#include <string>
#include <vector>

// The fonts of a PDF export: each face the report uses is embedded once, cut down to the glyphs
// drawn (glyph ids kept, so the page content can name glyphs before the subset exists), with
// its advances and a ToUnicode map so that text can be copied and searched.
namespace report {

class PdfFonts {
  public:
    explicit PdfFonts(PdfFile &file) : file_(file) {}

    // The number of a face among the document's fonts; its resource name is "/F<number+1>".
    int use(const FontFace &face);
    // Notes that glyph `id` of font `font` is drawn for character `c`.
    void addGlyph(int font, uint16_t id, char32_t c) {
        auto &used = fonts_[size_t(font)].unicode;
        if (id < used.size() && used[id] == Unused)
            used[id] = c;
    }
    // "/F1 12 0 R /F2 15 0 R": the entries of the resources' font dictionary.
    std::string resourceEntries() const;
    // Subsets and writes every font used. Throws FileError.
    void write();

  private:
    static constexpr char32_t Unused = 0xFFFFFFFF;
    struct Font {
        const FontFace *face = nullptr;
        int object = 0;
        std::vector<char32_t> unicode; // by glyph id: the character drawn with it, or Unused
    };
    void writeFont(int index, const Font &font);

    PdfFile &file_;
    std::vector<Font> fonts_;
};

} // namespace report
