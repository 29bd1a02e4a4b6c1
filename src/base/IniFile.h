#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace ini_detail {

struct Line {
    enum class Type { Other, Section, Key };
    QByteArray raw; // the line's bytes as in the file, without line ending
    Type type = Type::Other;
    QString name;  // section name, or key name, trimmed
    QString value; // key lines: the value, trimmed
};

struct Contents {
    QList<Line> lines;
    QByteArray lineEnd = "\r\n";
    bool utf8 = false; // read from a UTF-8 file with BOM, so written back the same way
};

} // namespace ini_detail

// A Windows-style INI file that behaves like the Windows profile API: sections and keys match
// without regard to case, values are trimmed, and every write reaches the disk at once while
// comments, other entries and line order stay as they were.
//
// Read as Windows-1251, or as UTF-8 when the file starts with a UTF-8 BOM and is valid UTF-8.
// Written as Windows-1251 (or UTF-8 with BOM when it was read so) with the file's own line
// ending, CR LF for a new file.
class IniFile {
  public:
    // A missing or unreadable file reads as an empty one.
    explicit IniFile(const QString &path);

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &def) const;

    // Each write first reads the file again, so that writes through other objects on the same
    // file are kept, then saves it whole (through a temporary file, so a failed save leaves the
    // old file intact). Throws FileError with the system's reason when the file cannot be read
    // or saved, and Error for a name or value the file format cannot hold (a line break, "="
    // in a key, "]" in a section, a character without a Windows-1251 byte); the object then
    // stays as it was.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void writeDateTime(const QString &section, const QString &key, const QDateTime &value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    QString path() const { return path_; }

  private:
    // Applies change (returns whether it changed anything) to the file as it is on disk now.
    template <class Change> void modify(Change change);

    QString path_;
    ini_detail::Contents contents_;
};
