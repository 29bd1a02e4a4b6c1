/*
 * Collects the faces and glyphs a report draws and turns them into the font objects of the PDF. A
 * face gets its index and a reserved object number at first use, so page content and the resource
 * dictionary can refer to a font before any of it is written. At the end write() goes through the
 * fonts in that order, and the glyph table of each decides which glyphs HarfBuzz keeps, which
 * widths are listed and what the ToUnicode map says. It has to run after the last use() and
 * addGlyph(), because a glyph noted later would be missing from the embedded program.
 */
#include "reports/engine/PdfFonts.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace report {

namespace {

// Binds the HarfBuzz destroy function to the type, so the handles below are released on the early
// returns of subset() too.
template <typename T, void (*Free)(T *)> struct HbDeleter {
    void operator()(T *p) const { Free(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using SubsetInput =
    std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

// Writes the low 16 bits from the highest nibble down and drops anything above them: 0x1F gives
// 001F.
void appendHex4(std::string &out, unsigned v) {
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(v >> shift) & 0xF];
}

void appendUtf16Hex(std::string &out, char32_t c) {
    if (c < 0x10000) {
        appendHex4(out, unsigned(c));
        return;
    }
    // Characters above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits
    // give D83D and lower ten DE00.
    c -= 0x10000;
    appendHex4(out, 0xD800 + unsigned(c >> 10));
    appendHex4(out, 0xDC00 + unsigned(c & 0x3FF));
}

// The face cut down to the given glyphs, ids unchanged; empty when HarfBuzz cannot subset it.
std::string subset(const FontFace &face, const std::vector<uint16_t> &glyphs) {
    // The blob points into the font's bytes instead of copying them, so they have to stay alive
    // until the subset is made.
    Blob blob(hb_blob_create(face.data().constData(), unsigned(face.data().size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    Face source(hb_face_create(blob.get(), unsigned(face.faceIndex())));
    SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        return {};
    hb_set_t *glyphSet = hb_subset_input_glyph_set(input.get());
    for (uint16_t g : glyphs)
        hb_set_add(glyphSet, g);
    // Page content, the /W array and the ToUnicode map all use the ids of the full font, so
    // renumbered glyphs would show other shapes.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS |
                                               HB_SUBSET_FLAGS_NO_HINTING |
                                               HB_SUBSET_FLAGS_DESUBROUTINIZE);
    // The page content names glyphs directly: no shaping tables are needed.
    hb_set_t *drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char *tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "DSIG"})
        hb_set_add(drop, hb_tag_from_string(tag, 4));
    Face cut(hb_subset_or_fail(source.get(), input.get()));
    if (!cut)
        return {};
    Blob bytes(hb_face_reference_blob(cut.get()));
    unsigned length = 0;
    const char *data = hb_blob_get_data(bytes.get(), &length);
    // Copied, because the blob and its bytes are released on return.
    return std::string(data, length);
}

// Six capital letters naming a subset, different for each font of the document.
std::string subsetTag(int index) {
    std::string tag = "GRVAAA";
    // The index in base 26, lowest digit last: 0 keeps GRVAAA, 27 gives GRVABB. Three digits tell
    // 17576 fonts apart.
    for (int i = 5; i >= 3 && index > 0; --i, index /= 26)
        tag[size_t(i)] = char('A' + index % 26);
    return tag;
}

std::string toUnicodeMap(const std::vector<char32_t> &unicode, char32_t unused) {
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<unsigned> ids;
    // The codes are glyph ids, since the font uses Identity-H. Glyph 0 stands for no character and
    // gets no entry.
    for (size_t id = 0; id < unicode.size(); ++id)
        if (unicode[id] != unused && id != 0)
            ids.push_back(unsigned(id));
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t i = 0; i < ids.size(); i += 100) {
        const size_t n = std::min<size_t>(100, ids.size() - i);
        map += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            map += '<';
            appendHex4(map, ids[k]);
            map += "> <";
            appendUtf16Hex(map, unicode[ids[k]]);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

std::string reference(int object) { return std::to_string(object) + " 0 R"; }

} // namespace

// Faces are told apart by address, so a FontFace must stay alive and in place until write(). Fonts
// are only appended, which keeps an index valid once it is handed out.
int PdfFonts::use(const FontFace &face) {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].face == &face)
            return int(i);
    Font font;
    font.face = &face;
    font.object = file_.reserve();
    font.unicode.assign(std::max<size_t>(1, face.glyphCount()), Unused);
    fonts_.push_back(std::move(font));
    return int(fonts_.size() - 1);
}

std::string PdfFonts::resourceEntries() const {
    std::string entries;
    for (size_t i = 0; i < fonts_.size(); ++i)
        entries += "/F" + std::to_string(i + 1) + ' ' + reference(fonts_[i].object) + ' ';
    return entries;
}

void PdfFonts::write() {
    for (size_t i = 0; i < fonts_.size(); ++i)
        writeFont(int(i), fonts_[i]);
}

void PdfFonts::writeFont(int index, const Font &font) {
    const FontFace &face = *font.face;
    // Glyph 0, the missing-glyph shape, is kept even if nothing draws it. The ids come out
    // ascending and unique, which the runs of widths below rely on.
    std::vector<uint16_t> glyphs{0};
    for (size_t id = 1; id < font.unicode.size(); ++id)
        if (font.unicode[id] != Unused)
            glyphs.push_back(uint16_t(id));
    std::string program = subset(face, glyphs);
    const bool isSubset = !program.empty();
    // Without a subset the whole font is embedded, and its name then carries no subset tag.
    if (!isSubset)
        program.assign(face.data().constData(), size_t(face.data().size()));
    const std::string name =
        (isSubset ? subsetTag(index) + '+' : std::string()) + face.postScriptName().toStdString();
    // PDF measures fonts in thousandths of the em: with 2048 units per em an advance of 1024
    // becomes 500.
    const double k = 1000.0 / face.unitsPerEm;
    auto scaled = [&](std::string &out, double v) {
        AppendNumber(out, v * k);
        out += ' ';
    };

    const int fontProgram = file_.reserve();
    // /Length1 is the size before deflating, which /Length does not tell; an OpenType program with
    // CFF outlines names its subtype instead.
    std::string dict =
        face.isCff() ? "/Subtype /OpenType" : "/Length1 " + std::to_string(program.size());
    file_.stream(fontProgram, dict, program);

    const int descriptor = file_.reserve();
    // The flags are bits of the PDF standard: 32 nonsymbolic, 64 italic, 1 fixed pitch, so an
    // italic fixed-pitch face has 97.
    std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                    std::to_string(32 | (face.italic ? 64 : 0) | (face.fixedPitch ? 1 : 0)) +
                    " /FontBBox [";
    for (int v : {face.bboxXMin, face.bboxYMin, face.bboxXMax, face.bboxYMax})
        scaled(d, v);
    d += "] /ItalicAngle ";
    AppendNumber(d, face.italicAngle);
    d += " /Ascent ";
    scaled(d, face.ascender);
    d += "/Descent ";
    scaled(d, -face.descender);
    d += "/CapHeight ";
    scaled(d, face.capHeight);
    d += "/StemV " + std::to_string(face.bold ? 120 : 80);
    d += (face.isCff() ? " /FontFile3 " : " /FontFile2 ") + reference(fontProgram) + " >>";
    file_.object(descriptor, d);

    // Widths of runs of consecutive glyphs: "first [w w w]".
    std::string widths = "[";
    // Glyphs 0, 5, 6, 7 give "0 [w] 5 [w w w]".
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1)
            ++j;
        widths += std::to_string(glyphs[i]) + " [";
        for (size_t g = i; g < j; ++g)
            scaled(widths, face.advance(glyphs[g]));
        widths += "] ";
        i = j;
    }
    widths += ']';

    const int cidFont = file_.reserve();
    file_.object(cidFont, "<< /Type /Font /Subtype /" +
                              std::string(face.isCff() ? "CIDFontType0" : "CIDFontType2") +
                              " /BaseFont /" + name +
                              " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                              "/Supplement 0 >> /FontDescriptor " +
                              reference(descriptor) + " /W " + widths +
                              (face.isCff() ? "" : " /CIDToGIDMap /Identity") + " >>");

    const int toUnicode = file_.reserve();
    file_.stream(toUnicode, "", toUnicodeMap(font.unicode, Unused));

    // Fills the number reserved in use(), which resourceEntries() hands out.
    file_.object(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                  " /Encoding /Identity-H /DescendantFonts [" + reference(cidFont) +
                                  "] /ToUnicode " + reference(toUnicode) + " >>");
}

} // namespace report
