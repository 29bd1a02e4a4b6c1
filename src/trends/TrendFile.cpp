#include "trends/TrendFile.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/FileLines.h"
#include "base/WholeFile.h"
#include "trends/TrendBody.h"
#include "trends/TrendText.h"

namespace {

// The writer ends every body with [PARAMS] and an empty line, and writes both sections of every
// series of its count: a body that lacks one was cut short or had a byte changed.
void requireWholeBody(const QString &body) {
    TrendBodySections seen;
    const TTrendRec trend = ParseTrendBody(body, &seen);
    const auto require = [&](bool held, const char *section, qsizetype i) {
        if (!held)
            throw DamagedFileError(QStringLiteral("Count=%1, а раздела [%2%3] в нем нет")
                                       .arg(trend.series.size())
                                       .arg(QLatin1String(section))
                                       .arg(i));
    };
    for (qsizetype i = 0; i < trend.series.size(); ++i) {
        require(seen.series[i], "SERIES_", i);
        require(seen.sql[i], "SQL_", i);
    }
    if (!seen.params)
        throw DamagedFileError(QStringLiteral("в нем нет раздела [PARAMS]"));
}

} // namespace

TrendFile ParseTrendFile(const QByteArray &bytes) {
    const QStringList lines = FileLines(cp1251::decode(bytes));
    // The body's closing empty line, then the file's own line break.
    if (lines.size() < 4 || !lines.last().isEmpty() || !lines[lines.size() - 2].isEmpty())
        throw DamagedFileError(kFileEndsEarly);
    TrendFile file;
    file.name = lines[0];
    file.extraDb = lines[1];
    for (qsizetype i = 2; i < lines.size(); ++i)
        file.body += lines[i] + kCrLf;
    requireWholeBody(file.body);
    return file;
}

QByteArray FormatTrendFile(const TrendFile &file) {
    int replaced = 0;
    const QByteArray bytes =
        cp1251::encode(file.name + kCrLf + file.extraDb + kCrLf + file.body + kCrLf, &replaced);
    if (replaced > 0)
        throw FileError(QStringLiteral("The trend holds characters outside Windows-1251"));
    return bytes;
}

TrendFile ReadTrendFile(const QString &path) { return ParseTrendFile(ReadWholeFile(path)); }

void WriteTrendFile(const QString &path, const TrendFile &file) {
    WriteWholeFile(path, FormatTrendFile(file));
}

QString TrendFileName(qint32 trendId) { return QString::asprintf("t%.10d.trd", trendId); }
