/*
 * Reads an INI file into a list of lines, each holding its original bytes beside the parsed
 * section, key and value, and answers reads from that list. A write goes through modify, which
 * loads the file afresh, lets a lambda edit that copy, saves it and only then makes it the
 * object's own contents. Untouched lines go back from their original bytes, so only edited ones
 * are encoded again. Reads do not look at the disk after construction: changes made by others show
 * up only after a write through this object that changed something.
 */
#include "base/IniFile.h"

#include "base/Cp1251.h"
#include "base/DelphiFormat.h"
#include "base/Errors.h"
#include "base/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

using ini_detail::Contents;
using ini_detail::Line;

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";

bool isValidUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // the decoding runs only on conversion
    return !decoder.hasError();
}

QString decodeLine(const QByteArray &raw, bool utf8) {
    return utf8 ? QString::fromUtf8(raw) : cp1251::decode(raw);
}

// Sorts a line into section, key or other and keeps its bytes either way. Blank lines, comments
// and lines without a name before "=" stay Other, so lookups pass over them while a save still
// writes them.
Line parseLine(const QByteArray &raw, bool utf8) {
    Line line;
    line.raw = raw;
    const QString text = decodeLine(raw, utf8).trimmed();
    if (text.startsWith(u'[')) {
        line.type = Line::Type::Section;
        const qsizetype close = text.indexOf(u']');
        // Without a closing bracket the rest of the line is the name; text after the bracket is
        // ignored, so "[ Main ] x" gives "Main".
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!text.startsWith(u';')) {
        const qsizetype eq = text.indexOf(u'=');
        // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
        if (eq > 0 && !text.left(eq).trimmed().isEmpty()) {
            line.type = Line::Type::Key;
            line.name = text.left(eq).trimmed();
            line.value = text.mid(eq + 1).trimmed();
        }
    }
    return line;
}

// strict: a file that exists but cannot be read is an error (a write must not replace it);
// otherwise it reads as empty, as the profile API does.
Contents readContents(const QString &path, bool strict) {
    Contents c;
    QFile file(path);
    if (!file.exists())
        return c;
    if (!file.open(QIODevice::ReadOnly)) {
        if (strict)
            throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return c;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kBom) && isValidUtf8(bytes)) {
        c.utf8 = true;
        bytes.remove(0, kBom.size());
    }
    const qsizetype firstBreak = bytes.indexOf('\n');
    // The first break decides for the whole file, and a save then ends every line that way. A
    // break at index 0 has no byte before it to test; a file without a break keeps CR LF.
    if (firstBreak == 0 || (firstBreak > 0 && bytes[firstBreak - 1] != '\r'))
        c.lineEnd = "\n";
    QList<QByteArray> raws = bytes.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast(); // the final line break ends the last line, it opens no new one
    for (QByteArray &raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        c.lines.append(parseLine(raw, c.utf8));
    }
    return c;
}

// Ends the last line with a break too, even if the file had none, and puts back the BOM that
// readContents took off, by which the next read knows the encoding.
void writeContents(const QString &path, const Contents &c) {
    QByteArray bytes = c.utf8 ? kBom : QByteArray();
    for (const Line &line : c.lines)
        bytes += line.raw + c.lineEnd;
    // A settings file in a folder we may not create files in can still be rewritten in place.
    WriteWholeFile(path, bytes, WriteFallback::InPlaceInReadOnlyFolder);
}

// Callers run this inside a change, before anything is saved, so a character that cannot be
// encoded leaves the file untouched.
QByteArray encodeLine(const QString &text, bool utf8) {
    if (utf8)
        return text.toUtf8();
    int replaced = 0;
    QByteArray raw = cp1251::encode(text, &replaced);
    if (replaced > 0)
        throw Error(
            QStringLiteral("Text has characters without a Windows-1251 code: %1").arg(text));
    return raw;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first section of that name (later duplicates are not seen, as with the profile API).
qsizetype findSection(const Contents &c, const QString &section) {
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (c.lines[i].type == Line::Type::Section && sameName(c.lines[i].name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at header.
qsizetype sectionEnd(const Contents &c, qsizetype header) {
    qsizetype i = header + 1;
    while (i < c.lines.size() && c.lines[i].type != Line::Type::Section)
        ++i;
    return i;
}

// Looks only in the first section of that name, where the first of duplicate keys wins; -1 when
// section or key is missing.
qsizetype findKey(const Contents &c, const QString &section, const QString &key) {
    const qsizetype header = findSection(c, section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(c, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (c.lines[i].type == Line::Type::Key && sameName(c.lines[i].name, key))
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// Refuses names that would not read back as the same entry: "]" would end a section name early,
// "=" would cut a key short, and a leading "[" or ";" would turn the key line into a section or a
// comment.
void checkNames(const QString &section, const QString &key) {
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (s.isEmpty() || s.contains(u']') || hasLineBreak(s))
        throw Error(QStringLiteral("Invalid settings section name: %1").arg(section));
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';') ||
        hasLineBreak(k))
        throw Error(QStringLiteral("Invalid settings key name: %1").arg(key));
}

// Quotes around a whole value are not part of it, as with the profile API.
QString unquote(const QString &value) {
    // The size check leaves a lone quote, which is both front and back, as it is; quotes that
    // differ stay as well.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Forms a date and time may be stored in: ours first, then the ones older files hold.
const char *const kDateTimeForms[] = {"dd.mm.yyyy hh:nn:ss", "dd.mm.yyyy hh:nn",    "dd.mm.yyyy",
                                      "yyyy.mm.dd hh:nn:ss", "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd"};

} // namespace

IniFile::IniFile(const QString &path) : path_(path), contents_(readContents(path, false)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const qsizetype i = findKey(contents_, section, key);
    return i < 0 ? def : unquote(contents_.lines[i].value);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    const QString text = readString(section, key).trimmed();
    const std::optional<qint64> value = ParseInteger(text);
    if (!value)
        return def;
    if (*value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max())
        return int(*value);
    // Hexadecimal texts name 32-bit patterns: "$FFFFFFFF" is -1.
    const bool hex = text.contains(u'$') || text.contains(u'x', Qt::CaseInsensitive);
    // Decimal 4294967295 is out of range and gives def, while the same number written as
    // "$FFFFFFFF" passes through quint32.
    if (hex && *value > 0 && *value <= std::numeric_limits<quint32>::max())
        return int(quint32(*value));
    return def;
}

// Any number other than 0 is true; def travels as 1 or 0 and so also answers for text that is no
// integer.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const {
    return ParseFloat(readString(section, key)).value_or(def);
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key,
                                const QDateTime &def) const {
    const QString text = readString(section, key);
    for (const char *form : kDateTimeForms) {
        if (const auto value = ParseDateTime(QString::fromLatin1(form), text))
            return *value;
    }
    return def;
}

// A change that throws or returns false ends the call before the save, and a failed save throws
// before contents_ is replaced. The strict read matters here: taking an unreadable file for an
// empty one would make the save wipe its entries.
template <class Change> void IniFile::modify(Change change) {
    Contents next = readContents(path_, true);
    if (!change(next))
        return;
    writeContents(path_, next);
    contents_ = std::move(next);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    checkNames(section, key);
    if (hasLineBreak(value))
        throw Error(QStringLiteral("A settings value cannot hold a line break: %1").arg(key));
    modify([&](Contents &c) {
        // Builds the line by parsing its own encoded bytes, so that raw, name and value agree.
        const auto keyLine = [&](const QString &name) {
            return parseLine(encodeLine(name + u'=' + value, c.utf8), c.utf8);
        };
        if (const qsizetype i = findKey(c, section, key); i >= 0) {
            c.lines[i] = keyLine(c.lines[i].name); // the key keeps its spelling
            return true;
        }
        const qsizetype header = findSection(c, section);
        if (header < 0) {
            const Line sectionLine =
                parseLine(encodeLine(u'[' + section.trimmed() + u']', c.utf8), c.utf8);
            c.lines.append(sectionLine);
            c.lines.append(keyLine(key.trimmed()));
            return true;
        }
        // After the section's last non-blank line, so a blank line before the next one stays.
        qsizetype at = sectionEnd(c, header);
        // With the header at 0, one key, a blank line and the next header at 3, at goes from 3 to
        // 2 and the new key lands right under the old one. The bound keeps it below the header
        // when the section holds nothing but blank lines.
        while (at > header + 1 && decodeLine(c.lines[at - 1].raw, c.utf8).trimmed().isEmpty())
            --at;
        c.lines.insert(at, keyLine(key.trimmed()));
        return true;
    });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value) {
    writeString(section, key, FormatFloat(value));
}

void IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value) {
    writeString(section, key, ShortDateTimeText(value));
}

bool IniFile::sectionExists(const QString &section) const {
    return findSection(contents_, section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const {
    return findKey(contents_, section, key) >= 0;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Line &line : contents_.lines) {
        if (line.type == Line::Type::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

// Lists only the first section of that name, the one readString looks in, and repeated keys once.
QStringList IniFile::keys(const QString &section) const {
    QStringList names;
    const qsizetype header = findSection(contents_, section);
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(contents_, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = contents_.lines[i];
        if (line.type == Line::Type::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

void IniFile::eraseSection(const QString &section) {
    // Every section of that name goes, or a duplicate would surface in its place.
    modify([&](Contents &c) {
        bool changed = false;
        // The count from header to sectionEnd takes the header line along. When no section is
        // found, changed stays false and modify leaves the disk alone.
        for (qsizetype header; (header = findSection(c, section)) >= 0; changed = true)
            c.lines.remove(header, sectionEnd(c, header) - header);
        return changed;
    });
}

// Removes repeated keys in the first section of that name too; otherwise the next duplicate would
// become the value that reads return. Without a match nothing is written.
void IniFile::deleteKey(const QString &section, const QString &key) {
    modify([&](Contents &c) {
        bool changed = false;
        for (qsizetype i; (i = findKey(c, section, key)) >= 0; changed = true)
            c.lines.removeAt(i);
        return changed;
    });
}
