#include "trends/TrendFile.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/WholeFile.h"
#include "trends/TrendText.h"

TrendFile ParseTrendFile(const QByteArray &bytes) {
    const QStringList lines = SplitLines(cp1251::decode(bytes));
    TrendFile file;
    file.name = lines.value(0);
    file.extraDb = lines.value(1);
    for (qsizetype i = 2; i < lines.size(); ++i)
        file.body += lines[i] + kCrLf;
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
