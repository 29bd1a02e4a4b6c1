/*
 * Resolves a family and style to a font file with fontconfig, reads that file with FreeType and
 * keeps plain tables for layout and embedding. A request first meets a map by style; on a miss
 * fontconfig names a file, and a second map by file and face index decides whether it must be
 * loaded. Loading copies out metrics, advances and the character map and then closes the FreeType
 * face, so look-ups afterwards read only members. One mutex guards both maps and the loading.
 */
#include "reports/engine/FontFace.h"

#include "base/Errors.h"

#include <QFile>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include <map>
#include <mutex>
#include <tuple>

namespace report {

namespace {

using FaceKey = std::tuple<QString, bool, bool>; // family in lower case, bold, italic

// The file and face index fontconfig offers for a family and style.
std::pair<QString, int> matchFile(const QString &family, bool bold, bool italic) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults
    // for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::pair<QString, int> found;
    if (match) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = {QString::fromUtf8(reinterpret_cast<const char *>(file)), index};
        }
        // The path belongs to the match, so it has to be copied into the QString before this call.
        FcPatternDestroy(match);
    }
    if (found.first.isEmpty())
        throw FileError(QStringLiteral("No font file for %1").arg(family));
    return found;
}

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            throw FileError(QStringLiteral("FreeType cannot start"));
        return l;
    }();
    return library;
}

int toInt(long v) { return int(v); }

} // namespace

// Styles that resolve to one file share one face: if two missing families both fall back to the
// same file, byStyle gets two keys and byFile one entry. Entries are never erased, so the returned
// reference stays valid while the statics live.
const FontFace &FontFace::find(const QString &family, bool bold, bool italic) {
    static std::mutex mutex;
    static std::map<FaceKey, const FontFace *> byStyle;
    static std::map<std::pair<QString, int>, std::unique_ptr<FontFace>> byFile;
    const FaceKey key(family.toLower(), bold, italic);
    std::lock_guard lock(mutex);
    if (const auto it = byStyle.find(key); it != byStyle.end())
        return *it->second;
    const auto file = matchFile(family, bold, italic);
    auto &face = byFile[file];
    // A constructor that throws leaves a null entry here and nothing in byStyle, so the next
    // request comes back to this test and loads again.
    if (!face)
        face.reset(new FontFace(file.first, file.second));
    byStyle[key] = face.get();
    return *face;
}

FontFace::FontFace(const QString &path, int faceIndex) : path_(path), faceIndex_(faceIndex) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot read the font %1: %2").arg(path, file.errorString()));
    data_ = file.readAll();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(freeType(), reinterpret_cast<const FT_Byte *>(data_.constData()),
                           FT_Long(data_.size()), faceIndex, &face) != 0)
        throw FileError(QStringLiteral("Cannot read the font %1").arg(path));
    // Closes the FreeType face on every way out, the throw for glyph widths included. data_ must
    // outlive it, because FreeType reads from those bytes without copying them.
    struct Closer {
        FT_Face f;
        ~Closer() { FT_Done_Face(f); }
    } closer{face};

    unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
    ascender = face->ascender;
    descender = -face->descender;
    bboxXMin = toInt(face->bbox.xMin);
    bboxYMin = toInt(face->bbox.yMin);
    bboxXMax = toInt(face->bbox.xMax);
    bboxYMax = toInt(face->bbox.yMax);
    underlinePosition = -face->underline_position;
    underlineThickness = face->underline_thickness;
    italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    fixedPitch = FT_IS_FIXED_WIDTH(face);
    // OS/2 tables carry a capital height only from version 2 on; without a positive one the
    // ascender stands in.
    capHeight = ascender;
    if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version >= 2 && os2->sCapHeight > 0)
        capHeight = os2->sCapHeight;
    // A 16.16 fixed-point number: -786432 / 65536 gives -12 degrees.
    if (const auto *post =
            static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        italicAngle = double(post->italicAngle) / 65536.0;
    if (const char *name = FT_Get_Postscript_Name(face))
        postScriptName_ = name;
    else
        postScriptName_ =
            QByteArray(face->family_name ? face->family_name : "Font").replace(' ', "");
    // A length of 0 with no buffer asks FreeType for the table's size only; 'head' below is sized
    // this way and then read in a second call.
    FT_ULong cffLength = 0;
    cff_ = FT_Load_Sfnt_Table(face, TTAG_CFF, 0, nullptr, &cffLength) == 0 && cffLength > 0;
    FT_ULong headLength = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &headLength) == 0 && headLength > 0) {
        head_.resize(qsizetype(headLength));
        FT_Load_Sfnt_Table(face, TTAG_head, 0, reinterpret_cast<FT_Byte *>(head_.data()),
                           &headLength);
    }

    const FT_Long glyphs = face->num_glyphs;
    std::vector<FT_Fixed> advances(size_t(std::max<FT_Long>(glyphs, 0)));
    if (glyphs > 0 &&
        FT_Get_Advances(face, 0, FT_UInt(glyphs), FT_LOAD_NO_SCALE, advances.data()) != 0)
        throw FileError(QStringLiteral("Cannot read the glyph widths of %1").arg(path));
    advances_.reserve(advances.size());
    for (FT_Fixed a : advances)
        advances_.push_back(uint16_t(std::clamp<FT_Fixed>(a, 0, 0xFFFF)));

    // Full size for all 65536 code points, so glyph() can index it unchecked. Without a Unicode
    // character map the entries stay at glyph 0.
    bmp_.assign(0x10000, Glyph{});
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        FT_UInt id = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &id); id != 0;
             c = FT_Get_Next_Char(face, c, &id)) {
            if (id > 0xFFFF)
                continue;
            // advance() reads advances_, which is why the widths are loaded before this loop.
            const Glyph g{uint16_t(id), advance(uint16_t(id))};
            if (c < 0x10000)
                bmp_[c] = g;
            else
                astral_.emplace(char32_t(c), g);
        }
    }
}

FontFace::Glyph FontFace::glyph(char32_t c) const {
    Glyph g;
    if (c < 0x10000) {
        g = bmp_[c];
    } else if (const auto it = astral_.find(c); it != astral_.end()) {
        g = it->second;
    }
    if (g.id == 0) // drawn as the face's "missing glyph" box, as wide as that box
        g.advance = advance(0);
    return g;
}

} // namespace report
