// Settings files as another workstation or a text editor left them: any bytes read, every entry
// reads in each type, and a write keeps every other entry as it was while its own value reads
// back.
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using Entries = QList<std::pair<QString, QString>>;

// Every section's keys with the value the first entry of that name gives.
Entries entries(const IniFile &ini) {
    Entries all;
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            all.append({section + u'\n' + key, ini.readString(section, key)});
    return all;
}

void readTyped(const IniFile &ini) {
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section)) {
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
            (void)ini.readFloat(section, key, 0);
            (void)ini.readDateTime(section, key, {});
        }
}

// Writes a key into an existing section (or a new one), then checks the file read afresh.
void writeOne(const QString &path, const IniFile &before, const QString &section) {
    const QString key = QStringLiteral("FuzzKey");
    const QString value = QStringLiteral("значение 1");
    IniFile ini(path);
    try {
        ini.writeString(section, key, value);
    } catch (const Error &) {
        return; // a section name the format cannot write back, or a value it cannot encode
    }
    const IniFile after(path);
    if (after.readString(section, key) != value)
        std::abort();
    const QString written = section + u'\n' + key;
    const auto others = [&](Entries all) {
        all.removeIf(
            [&](const auto &e) { return e.first.compare(written, Qt::CaseInsensitive) == 0; });
        return all;
    };
    if (others(entries(after)) != others(entries(before)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // In memory where the system has such a folder: every write syncs the file to the disk.
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/fuzz_ini_file-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/fuzz_ini_file-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("fuzz.ini"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WriteWholeFile(path, bytes);
    const IniFile ini(path);
    readTyped(ini);
    const QStringList sections = ini.sections();
    writeOne(path, ini, sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first());
    return 0;
}
