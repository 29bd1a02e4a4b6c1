#pragma once

#include <QByteArray>
#include <QString>

// A .trd file: the trend name, the extra-database alias text, then the body and one more line
// break; Windows-1251 with CR LF line ends (a file with LF alone throughout is read too).
struct TrendFile {
    QString name;
    QString extraDb;
    QString body; // every line after the second, each with CR LF
};

// Throws DamagedFileError for a file cut short (no closing empty lines, no [PARAMS]), one whose
// line ends differ, and one without both sections of every series its "Count=" gives; Error
// for a count the body reader refuses. What is whole is read as leniently as any body.
TrendFile ParseTrendFile(const QByteArray &bytes);
// Refuses (FileError) a text that Windows-1251 cannot hold rather than writing "?" in its place.
QByteArray FormatTrendFile(const TrendFile &file);

// Throw FileError when the file cannot be read or written, ReadTrendFile also as ParseTrendFile.
TrendFile ReadTrendFile(const QString &path);
void WriteTrendFile(const QString &path, const TrendFile &file);

// Export-all names each file after the trend id: t0000000012.trd.
QString TrendFileName(qint32 trendId);
