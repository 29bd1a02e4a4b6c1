/*
 * Moves reports between the database and exchange files, and holds the save of a REPORTS row.
 * Export writes the properties, then loads the report so that the definition files come from
 * frReport(). Import reads properties and definition first, then saves the row, then the
 * definition. Both directions pass through the shared frReport() and replace the definition it
 * held. Unreadable import files are shown and returned as false, whereas database errors of an
 * import leave as exceptions.
 */
#include "reports/ReportExchange.h"

#include "base/Cp1251.h"
#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/FileLines.h"
#include "base/WholeFile.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "params/ParamSet.h"
#include "reports/ReportHost.h"
#include "reports/ReportStorage.h"
#include "reports/engine/ReportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// completeBaseName drops the last extension only: a.b.fri becomes a.b.frf in the same folder.
QString withExtension(const QString &fileName, const char *extension) {
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QLatin1String(extension));
}

QString exportBase(const QString &folder, int idrep) {
    return QDir(folder).filePath(QStringLiteral("r%1").arg(QString::asprintf("%.10d", idrep)));
}

} // namespace

QByteArray ReportInfoBytes(const ReportProperties &props) {
    QString text = props.name + QStringLiteral("\r\n") + props.extraDb + QStringLiteral("\r\n");
    // A lone CR ends a parameter line too: the reader takes CR LF line ends only.
    const QStringList lines =
        props.paramList.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A list of A and B, each ended by CR LF, splits into A, B and an empty last piece, which is
    // skipped; an empty piece in the middle stays as an empty line. An empty list adds nothing.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i + 1 < lines.size() || !lines[i].isEmpty()) // the list's own last line break
            text += lines[i] + QStringLiteral("\r\n");
    return cp1251::encode(text + QStringLiteral("\r\n"));
}

ReportProperties ReadReportInfoFile(const QString &path) {
    const QStringList lines = FileLines(cp1251::decode(ReadWholeFile(path)));
    // The name, the EXTRADB line and the empty line that ends every file: without that line
    // the parameter list may have been cut anywhere.
    if (lines.size() < 3 || !lines.last().isEmpty())
        throw DamagedFileError(kFileEndsEarly);
    if (lines[0].trimmed().isEmpty())
        throw DamagedFileError(QStringLiteral("в первой строке нет имени отчета"));
    ReportProperties props;
    props.name = lines[0];
    props.extraDb = lines[1];
    // Stops before the last line, which only closes the file and is no parameter.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        props.paramList += lines[i] + QStringLiteral("\r\n");
    return props;
}

bool ExportReport(const ReportProperties &props, const QString &base) {
    try {
        WriteWholeFile(base + QStringLiteral(".fri"), ReportInfoBytes(props));
        // Puts the report's definition into frReport(), where the two saves below take it.
        if (!LoadReport(props.idrep)) {
            Dialogs::error(QStringLiteral("Ошибка экспорта отчета!"));
            return false;
        }
        report::SaveDefinitionFile(frReport().definition(), base + QStringLiteral(".frf"));
        report::SaveDefinitionFile(frReport().definition(), base + QStringLiteral(".fr3"));
        return true;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка экспорта отчета!"), e);
        return false;
    }
}

bool ExportAllReports(const QList<ReportProperties> &reports, const QString &folder,
                      int *filesWritten) {
    int files = 0;
    bool ok = true;
    // ok is tested before each report, so the first failure ends the loop. If the third of five
    // fails, files is 6, even though some of the third's files may be on disk.
    for (qsizetype i = 0; ok && i < reports.size(); ++i)
        if ((ok = ExportReport(reports[i], exportBase(folder, reports[i].idrep))))
            files += 3; // .fri, .frf and .fr3
    if (filesWritten)
        *filesWritten = files;
    return ok;
}

QList<ReportProperties> ReadReportList() {
    QList<ReportProperties> list;
    ReadQuery(dm().Query,
              QStringLiteral("SELECT IDREP, NAME, EXTRADB, PRMLIST FROM REPORTS ORDER BY NAME"),
              [&](fb::Statement &q) {
                  list.append({q.value(0).toInt(), q.value(1).toString(),
                               q.value(2).toString().trimmed(), q.value(3).toString()});
              });
    return list;
}

void SaveReportProperties(ReportProperties &props) {
    Tdm &data = dm();
    fb::Statement &q = data.WrQuery;
    fb::TransactionScope scope(q.transaction());
    const QString table = QStringLiteral("REPORTS");
    if (props.idrep == 0) {
        // The key goes into props at once, as the version lock below finds the new row by it.
        props.idrep = int(data.GenerateId(QStringLiteral("GEN_REPORTS_ID")));
        q.prepare(QStringLiteral("INSERT INTO REPORTS (IDREP, NAME, EXTRADB, PRMLIST, "
                                 "DTUPDATE) VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP)"));
        q.setParam(0, props.idrep);
        q.setParam(1, props.name);
        q.setParam(2, props.extraDb);
        q.setParam(3, props.paramList);
        q.execute();
    } else {
        // The server's clock, as for a new row: the stamp every workstation's cache compares.
        const QVariant now = q.scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"));
        const RowWrite outcome = UpdateRowIfUnchanged(
            q, table, {{QStringLiteral("IDREP"), props.idrep}}, {{kRowVersion, props.version}},
            {{QStringLiteral("NAME"), props.name},
             {QStringLiteral("EXTRADB"), props.extraDb},
             {QStringLiteral("PRMLIST"), props.paramList},
             {QStringLiteral("DTUPDATE"), now}});
        // The exception leaves before the commit, so the scope ends without storing anything.
        if (outcome != RowWrite::Written)
            throw RowConflict(outcome);
    }
    // Read inside the transaction with the row locked, so it is the version this save produced and
    // not a later writer's.
    const QVariant version = LockRowVersion(q, table, {{QStringLiteral("IDREP"), props.idrep}});
    scope.commit();
    // Set only after the commit: when that fails, props keep the version they came with.
    props.version = version;
}

bool ImportReport(const QString &fileName, ReportProperties &props) {
    QString definitionFile = fileName;
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("FRI")) {
        try {
            // Read into a separate object and copied by field: props keep their idrep and version,
            // and a bad file leaves them untouched.
            const ReportProperties read = ReadReportInfoFile(fileName);
            props.name = read.name;
            props.extraDb = read.extraDb;
            props.paramList = read.paramList;
        } catch (const Error &e) {
            LogError(e.text());
            Dialogs::error(QStringLiteral("Ошибка загрузки описания отчета!"));
            return false;
        }
        definitionFile = withExtension(fileName, ".frf");
    }
    try {
        // Loaded before the first database write, so a definition that cannot be read stores
        // nothing.
        frReport().setDefinition(report::LoadDefinitionFile(definitionFile));
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка загрузки репорта отчета!"));
        return false;
    }
    // Must come before the definition, because a new report gets its idrep here. It commits by
    // itself, so a later failure leaves the saved properties in place.
    SaveReportProperties(props);
    // The file replaces whatever definition the report holds.
    QVariant stored = StoredDefinition(props.idrep);
    StoreReportDefinition(props.idrep, stored);
    return true;
}
