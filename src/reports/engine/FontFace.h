#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One font file as the report engine lays text out in it and embeds it: the character map and
// the glyph advances read once through FreeType, so measuring a text is a table look-up per
// character. Faces never change after loading, so any thread may read them.
namespace report {

class FontFace {
  public:
    // The face of a family in the given style, found through fontconfig (its nearest match when
    // the family is not installed). Loaded once per process. Throws FileError without any font.
    static const FontFace &find(const QString &family, bool bold, bool italic);

    struct Glyph {
        uint16_t id = 0;      // 0: the face has no glyph for the character
        uint16_t advance = 0; // font units
    };
    Glyph glyph(char32_t c) const;
    uint16_t advance(uint16_t id) const { return id < advances_.size() ? advances_[id] : 0; }
    size_t glyphCount() const { return advances_.size(); }

    const QString &path() const { return path_; }
    int faceIndex() const { return faceIndex_; }
    const QByteArray &postScriptName() const { return postScriptName_; }
    // The file's bytes, read when the face was loaded (embedding needs them).
    const QByteArray &data() const { return data_; }
    bool isCff() const { return cff_; }
    // The face's 'head' table: tells whether another loader picked this very file.
    const QByteArray &headTable() const { return head_; }

    // Metrics in font units; descender is positive (below the baseline).
    int unitsPerEm = 1000;
    int ascender = 0, descender = 0;
    int capHeight = 0;
    int bboxXMin = 0, bboxYMin = 0, bboxXMax = 0, bboxYMax = 0;
    int underlinePosition = 0, underlineThickness = 0; // position: below the baseline, positive
    double italicAngle = 0;
    bool italic = false, bold = false, fixedPitch = false;

    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

  private:
    FontFace(const QString &path, int faceIndex);

    QString path_;
    int faceIndex_ = 0;
    QByteArray postScriptName_;
    QByteArray data_;
    bool cff_ = false;
    QByteArray head_;
    std::vector<Glyph> bmp_; // by code point below U+10000
    std::unordered_map<char32_t, Glyph> astral_;
    std::vector<uint16_t> advances_; // by glyph id
};

} // namespace report
