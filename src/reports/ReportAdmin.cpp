/*
 * Lists, reads, deletes, grants and saves REPORTS rows for administration. Reads go through the
 * shared Query; DeleteReport and the grant write through WrQuery inside a TransactionScope that
 * must be committed. Deletes and property updates are checked against the row version taken when
 * the row was read, and a mismatch comes out as RowConflict. StoreReportProperties and
 * ImportReportFile share storeProperties, which turns such exceptions into messages and a RowWrite
 * result.
 */
#include "reports/ReportAdmin.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/TransactionScope.h"
#include "session/Session.h"

#include <algorithm>
#include <functional>
#include <optional>

QList<ReportListRow> ReadReportAdminList() {
    QList<ReportListRow> rows;
    ReadQuery(
        dm().Query,
        QStringLiteral("SELECT IDREP, NAME, EXTRADB, DTUPDATE, RDB$RECORD_VERSION FROM REPORTS"),
        [&](fb::Statement &q) {
            // The parameter list stays empty in these rows, as the query leaves PRMLIST out.
            // Saving such props as they are would blank the stored list; ReadReportPropertiesOf
            // gives the full set.
            rows.append(
                {{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), {}, q.value(4)},
                 q.value(3).toDateTime()});
        });
    std::stable_sort(rows.begin(), rows.end(), [](const ReportListRow &a, const ReportListRow &b) {
        return a.props.name.compare(b.props.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

ReportProperties ReadReportPropertiesOf(int idrep) {
    std::optional<ReportProperties> props;
    ReadQuery(dm().Query,
              QStringLiteral("SELECT NAME, EXTRADB, PRMLIST, RDB$RECORD_VERSION FROM REPORTS WHERE "
                             "IDREP=%1")
                  .arg(idrep),
              [&](fb::Statement &q) {
                  props = ReportProperties{idrep, q.value(0).toString(), q.value(1).toString(),
                                           q.value(2).toString(), q.value(3)};
              });
    if (!props)
        throw Error(QStringLiteral("Report %1 does not exist").arg(idrep));
    return *props;
}

void DeleteReport(int idrep, const QVariant &version) {
    fb::Statement &q = dm().WrQuery;
    fb::TransactionScope scope(q.transaction());
    const RowWrite outcome = DeleteRowIfUnchanged(
        q, QStringLiteral("REPORTS"), {{QStringLiteral("IDREP"), idrep}}, ListedVersion(version));
    scope.commit();
    if (outcome != RowWrite::Written)
        throw RowConflict(outcome);
}

bool GrantReportToCurrentUser(int idrep) {
    const int user = session().CurrentUserId;
    fb::Statement &q = dm().WrQuery;
    fb::TransactionScope scope(q.transaction());
    // Selecting from USERS makes the insert add nothing for a user without a row there, and NOT
    // EXISTS keeps a second call from adding a duplicate.
    q.prepare(QStringLiteral("INSERT INTO USERREP (IDUSER, IDREP) SELECT U.IDUSER, ? FROM USERS U "
                             "WHERE U.IDUSER=? AND NOT EXISTS (SELECT 1 FROM USERREP R "
                             "WHERE R.IDUSER=U.IDUSER AND R.IDREP=?)"));
    q.setParam(0, idrep);
    q.setParam(1, user);
    q.setParam(2, idrep);
    q.execute();
    // Counts in the same transaction, so it sees the insert above. A grant that existed before
    // also gives true; no row at all gives 0 and false.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM USERREP WHERE IDUSER=? AND IDREP=?"));
    q.setParam(0, user);
    q.setParam(1, idrep);
    q.execute();
    const bool granted = q.fetch() && q.value(0).toInt() > 0;
    scope.commit();
    return granted;
}

const ReportListRow *FindReportByName(const QList<ReportListRow> &reports, const QString &name) {
    const QString wanted = name.trimmed();
    for (const ReportListRow &row : reports)
        if (row.props.name.trimmed() == wanted)
            return &row;
    return nullptr;
}

namespace {

// Runs a save of the properties with the dialog's answers to what can go wrong.
RowWrite storeProperties(ReportProperties &props, const std::function<bool()> &save) {
    try {
        // ImportReport returns false only after showing its own message, so none is added here.
        return save() ? RowWrite::Written : RowWrite::Failed;
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // Only a changed row can be read again. The whole of props is replaced, version included,
        // so the user's entries are dropped and a further save is checked against the new state.
        // If the reread fails, props stay as they were.
        if (e.outcome() == RowWrite::Changed) {
            try {
                props = ReadReportPropertiesOf(props.idrep); // what the other user saved
            } catch (const Error &again) {
                LogError(again.text());
            }
        }
        return e.outcome();
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка записи свойств отчета!"), e);
        return RowWrite::Failed;
    }
}

} // namespace

RowWrite StoreReportProperties(ReportProperties &props) {
    // Trimmed before the test, so a name of blanks counts as empty.
    props.name = props.name.trimmed();
    props.extraDb = props.extraDb.trimmed();
    if (props.name.isEmpty())
        return RowWrite::Failed;
    return storeProperties(props, [&] {
        SaveReportProperties(props);
        return true;
    });
}

RowWrite ImportReportFile(const QString &fileName, ReportProperties &props) {
    return storeProperties(props, [&] { return ImportReport(fileName, props); });
}
