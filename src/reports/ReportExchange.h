#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The report exchange files: base + ".fri" (name, EXTRADB list and parameter list as
// Windows-1251 lines ended by CR LF, then an empty line), base + ".frf" (the definition) and,
// on export, base + ".fr3" (the definition in the engine's newest format version).
struct ReportProperties {
    int idrep = 0; // 0: not stored yet
    QString name;
    QString extraDb;
    QString paramList;
    QVariant version = {}; // the row's version as read; a save writes only over it
};

QByteArray ReportInfoBytes(const ReportProperties &props);
// Throws FileError when the file cannot be read, DamagedFileError when it is cut short (no
// closing empty line), its line ends differ or its first line names no report.
ReportProperties ReadReportInfoFile(const QString &path);

// Writes the three files of one report. A failure shows "Ошибка экспорта отчета!" and returns
// false; files written before it stay.
bool ExportReport(const ReportProperties &props, const QString &base);

// Exports every report of the list into folder as r<IDREP as ten digits>.fri/.frf/.fr3; stops
// at the first failure. The current directory is left as it was. filesWritten, when given,
// receives the number of files of the reports exported whole.
bool ExportAllReports(const QList<ReportProperties> &reports, const QString &folder,
                      int *filesWritten = nullptr);

// Every report row in name order, for the administration list and the export of all.
QList<ReportProperties> ReadReportList();

// Reads an exchange pair into props (a lone ".frf" keeps props' name, EXTRADB and parameters)
// and stores the report: a new row when props.idrep is 0, then its definition. Shows
// "Ошибка загрузки описания отчета!" for an unreadable ".fri" and "Ошибка загрузки репорта
// отчета!" for a definition that cannot be loaded; nothing is stored then. Throws Error when
// the row cannot be written.
bool ImportReport(const QString &fileName, ReportProperties &props);

// Inserts (idrep 0, a new key from GEN_REPORTS_ID) or updates the row's NAME, EXTRADB and
// PRMLIST with DTUPDATE = now, so every workstation reloads the definition; props.version takes
// the row's new version. An update of a row no longer at props.version writes nothing and
// throws RowConflict. Throws Error.
void SaveReportProperties(ReportProperties &props);
