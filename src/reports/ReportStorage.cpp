/*
 * Loads report definitions into the shared engine object and writes edited ones back to the
 * database. A load reads the report's row first, compares its update time with the stamp of the
 * local cache file, and takes the definition from that file or from the blob; connections, the
 * parameter panel and the variables follow in that order. Storing goes the other way, transaction
 * first and cache afterwards, and stamps the cache with the time given to the row.
 */
#include "reports/ReportStorage.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "params/ParamLine.h"
#include "params/ParamSet.h"
#include "reports/ReportCache.h"
#include "reports/ReportHost.h"
#include "reports/ReportVariables.h"
#include "reports/ReportVars.h"
#include "reports/engine/ReportBlob.h"
#include "reports/engine/ReportFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct ReportRow {
    QString name;
    QString extraDb;
    QDateTime updated;
    QString paramList;
};

ReportRow readRow(int idrep) {
    std::optional<ReportRow> row;
    // The callback runs only for a returned row, so an empty optional afterwards means that no row
    // has this IDREP.
    ReadQuery(dm().Query,
              QStringLiteral("SELECT NAME, EXTRADB, DTUPDATE, PRMLIST FROM REPORTS WHERE IDREP=%1")
                  .arg(idrep),
              [&](fb::Statement &q) {
                  row = ReportRow{q.value(0).toString(), q.value(1).toString().trimmed(),
                                  q.value(2).toDateTime(), q.value(3).toString()};
              });
    if (!row)
        throw Error(QStringLiteral("Report %1 does not exist").arg(idrep));
    return *row;
}

// The cached definition when its stamp is the row's; nullopt when missing, stale or unreadable.
std::optional<report::ReportDefinition> cached(const QString &path, const QDateTime &updated) {
    const auto stamp = ReadCacheStamp(path);
    if (!stamp || *stamp != CacheStampText(updated))
        return std::nullopt;
    try {
        return report::LoadDefinitionFile(path);
    } catch (const Error &) {
        return std::nullopt;
    }
}

// A cache that cannot be written costs the next showing a blob read, nothing more.
void writeCache(const QString &path, const report::ReportDefinition &definition,
                const QDateTime &stamp) {
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The stamp goes last: if saving fails, the old stamp stays and does not vouch for a file
        // of the new time.
        report::SaveDefinitionFile(definition, path);
        WriteCacheStamp(path, stamp);
    } catch (const Error &e) {
        LogError(e.text());
    }
}

report::ReportDefinition fetchDefinition(int idrep) {
    fb::Transaction trn(dm().pFIBDb, trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    report::ReportDefinition definition = report::LoadDefinitionBlob(trn, idrep);
    scope.commit();
    return definition;
}

// Rebuilds the globals from nothing, so variables of the report loaded before do not linger.
// Parameters the definition already has as its own variables are skipped, and the category is
// added ahead of each name.
void declareVariables(report::Report &r, const QString &paramList) {
    const QString category = QStringLiteral(" Main_category");
    r.clearGlobals();
    for (const QString &line : ParamListLines(paramList)) {
        const QString name = SplitParamLine(line).name;
        if (!name.isEmpty() && !r.hasOwnVariable(name)) {
            r.addGlobal(category);
            r.addGlobal(name);
        }
    }
    const QStringList &names = ReportVarNames();
    const QStringList &values = ReportVarValues();
    // The lists are parallel; stopping at the shorter one keeps every index valid in both.
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        r.addGlobal(category);
        r.addGlobal(names[i], values[i]);
    }
}

QString &paramListOfLoaded() {
    static QString list;
    return list;
}

} // namespace

const QString &CurrentReportParamList() { return paramListOfLoaded(); }

bool LoadReport(int idrep, const ParamPanelBuilder &buildPanel) {
    report::Report &r = frReport();
    try {
        const ReportRow row = readRow(idrep);
        CurrentReportExtraDb() = row.extraDb;
        paramListOfLoaded() = row.paramList;
        const QString path = ReportCacheFileName(idrep);
        if (auto definition = cached(path, row.updated)) {
            r.setDefinition(std::move(*definition));
        } else {
            r.setDefinition({});
            report::ReportDefinition fetched = fetchDefinition(idrep);
            // The title is set before the definition is cached, so a later load from the file
            // carries the row's name too.
            fetched.title = row.name;
            r.setDefinition(std::move(fetched));
            // fetched has been moved from, so the cache is written from the definition the engine
            // now holds.
            writeCache(path, r.definition(), row.updated);
        }
        r.setUserFunction(ReportUserFunction);
        r.setConnections([](const QString &name) { return dm().findConnectionByName(name); });
        if (!row.extraDb.isEmpty())
            dm().ConnectExtraDatabases(row.extraDb, false);
        if (buildPanel)
            buildPanel(idrep, row.paramList);
        // Has to follow setDefinition: the report's own variables decide which parameters are
        // declared.
        declareVariables(r, row.paramList);
        return true;
    } catch (const Error &e) {
        // Nothing of the report that was loaded before may be prepared in this one's place.
        r.setDefinition({});
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка загрузки отчета!"), e);
        return false;
    }
}

QVariant StoredDefinition(int idrep) {
    fb::Transaction trn(dm().pFIBDb, trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    const QVariant bytes = report::ReadDefinitionBytes(trn, idrep);
    scope.commit();
    return bytes;
}

void StoreReportDefinition(int idrep, QVariant &stored) {
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped so that the row and the cache stamp agree to the second:
    // 10:15:30.742 becomes 10:15:30.000.
    const QDateTime stamp(now.date(),
                          QTime(now.time().hour(), now.time().minute(), now.time().second()));
    fb::Transaction trn(dm().pFIBDb, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    const QByteArray written =
        report::StoreDefinitionBlob(trn, idrep, frReport().definition(), stamp, stored);
    scope.commit();
    // Assigned only after the commit, so a failed store does not pass off unwritten bytes as the
    // new starting point.
    stored = written;
    // A failure to write the cache is only logged, since the definition is already committed.
    writeCache(ReportCacheFileName(idrep), frReport().definition(), stamp);
}
