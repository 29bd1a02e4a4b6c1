/*
 * Reads, deletes and saves modules and module types for the admin lists. The loads go through
 * ReadRows and report a failure in a dialog, while SaveModuleType throws and leaves the message to
 * its caller. Each row read carries its record version; handing that back to a delete or a save is
 * how a change made by another user in between is noticed. Both deletes share deleteRow.
 */
#include "admin/ModuleList.h"

#include "admin/AdminQueries.h"
#include "base/Dialogs.h"
#include "db/Fb.h"
#include "db/GenerateId.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

#include <algorithm>

namespace {

// The column order is what moduleRow reads by position, so the two must change together. The inner
// joins drop a module whose type or SMENALIST row is missing. The text must end inside the WHERE
// clause, because LoadModuleListRow appends a further AND.
const QString ModuleSelect =
    QStringLiteral("SELECT M.IDM, T.NAME, M.DESCR, M.NAME, S.NAME, M.SVRNAME, M.ENABLED, "
                   "M.RDB$RECORD_VERSION FROM MODULES M, MODTYPES T, SMENALIST S "
                   "WHERE M.IDMT=T.IDMT AND M.IDSL=S.IDSL");

// The values fill ModuleListRow in its field order. ENABLED counts as true only when it is exactly
// 1.
ModuleListRow moduleRow(const fb::Statement &st) {
    return {st.value(0).toInt(),      st.value(1).toString().trimmed(),
            st.value(2).toString(),   st.value(3).toString(),
            st.value(4).toString(),   st.value(5).toString(),
            st.value(6).toInt() == 1, st.value(7)};
}

// True when the row is gone, also when another user deleted it before (said so); a row other
// rows refer to stays and `message` is shown; one another user changed since it was listed at
// `version` (any when null) stays and that is said.
bool deleteRow(fb::Database &db, const QString &table, const RowValues &key,
               const QVariant &version, const char *message) {
    // Declared outside the try because the result is used after the transaction has ended. By then
    // both the warning and the error dialog appear with no transaction held open behind them.
    RowWrite outcome = RowWrite::Failed;
    try {
        fb::Transaction trn(db, trnparams::writeConcurrency());
        fb::TransactionScope scope(trn);
        fb::Statement st(trn);
        outcome = DeleteRowIfUnchanged(st, table, key, ListedVersion(version));
        scope.commit();
    } catch (const Error &) {
        Dialogs::error(QString::fromUtf8(message));
        return false;
    }
    if (outcome != RowWrite::Written)
        Dialogs::warning(RowConflictText(outcome));
    // Anything but Changed means that the row no longer exists, so the caller can take it off its
    // list.
    return outcome != RowWrite::Changed;
}

} // namespace

QList<ModuleListRow> LoadModuleList(fb::Database &db) {
    QList<ModuleListRow> rows;
    try {
        ReadRows(db, ModuleSelect, [&](const fb::Statement &st) { rows.append(moduleRow(st)); });
    } catch (const Error &) {
        Dialogs::error(QString::fromUtf8("Ошибка запроса списка модулей!"));
    }
    // Also runs after a failed query, on whatever rows had arrived. Names that differ only in case
    // compare equal and keep the order of the query.
    std::stable_sort(rows.begin(), rows.end(), [](const ModuleListRow &a, const ModuleListRow &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// The caller's row is overwritten only when the query delivers one; a module that no longer exists
// gives false without a message.
bool LoadModuleListRow(fb::Database &db, int id, ModuleListRow &row) {
    bool found = false;
    try {
        ReadRows(db, ModuleSelect + QStringLiteral(" AND M.IDM=%1").arg(id),
                 [&](const fb::Statement &st) {
                     row = moduleRow(st);
                     found = true;
                 });
    } catch (const Error &) {
        Dialogs::error(QString::fromUtf8("Ошибка запроса списка модулей!"));
    }
    return found;
}

bool DeleteModule(fb::Database &db, int id, const QVariant &version) {
    return deleteRow(db, QStringLiteral("MODULES"), {{QStringLiteral("IDM"), id}}, version,
                     "Ошибка удаления модуля!");
}

QList<ModuleTypeRow> LoadModuleTypeRows(fb::Database &db) {
    QList<ModuleTypeRow> rows;
    try {
        ReadRows(db,
                 QStringLiteral("SELECT IDMT, NAME, FNMODPROP, FNDATAINP, RDB$RECORD_VERSION "
                                "FROM MODTYPES"),
                 [&](const fb::Statement &st) {
                     rows.append({st.value(0).toInt(), st.value(1).toString().trimmed(),
                                  st.value(2).toString().trimmed(),
                                  st.value(3).toString().trimmed(), st.value(4)});
                 });
    } catch (const Error &) {
        Dialogs::error(QString::fromUtf8("Ошибка запроса списка типов модулей!"));
    }
    // The list sorts by the text of its id column.
    std::stable_sort(rows.begin(), rows.end(), [](const ModuleTypeRow &a, const ModuleTypeRow &b) {
        // Compared as text, so ids 2, 9 and 10 come out as 10, 2, 9.
        return QString::number(a.id) < QString::number(b.id);
    });
    return rows;
}

bool LoadModuleType(fb::Database &db, int id, ModuleTypeRow &row) {
    // Set before the query, since the select does not return the id; the row carries it even when
    // the read fails.
    row.id = id;
    try {
        ReadRows(
            db,
            QStringLiteral("SELECT NAME, FNMODPROP, FNDATAINP, RDB$RECORD_VERSION FROM MODTYPES "
                           "WHERE IDMT=%1")
                .arg(id),
            [&](const fb::Statement &st) {
                row.name = st.value(0).toString().trimmed();
                row.propertyPlugin = st.value(1).toString().trimmed();
                row.dataInput = st.value(2).toString().trimmed();
                row.version = st.value(3);
            });
    } catch (const Error &) {
        Dialogs::error(QString::fromUtf8("Ошибка запроса свойств типа модуля!"));
        return false;
    }
    return true;
}

// Inserts when the id is 0 or less, otherwise updates under the version the row was read with. The
// texts are trimmed in the caller's row itself, and stay trimmed even if the save throws.
void SaveModuleType(fb::Database &db, ModuleTypeRow &row) {
    row.name = row.name.trimmed();
    row.propertyPlugin = row.propertyPlugin.trimmed();
    row.dataInput = row.dataInput.trimmed();
    const bool isNew = row.id <= 0;
    // Drawn before the write transaction opens. Firebird generators are outside transaction
    // control, so a failed insert just leaves a gap in the ids.
    const int id = isNew ? int(GenerateId(db, QStringLiteral("GEN_MODTYPES_ID"))) : row.id;
    fb::Transaction trn(db, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    fb::Statement st(trn);
    const QString types = QStringLiteral("MODTYPES");
    const RowValues key{{QStringLiteral("IDMT"), id}};
    if (isNew) {
        Execute(trn,
                QStringLiteral("INSERT INTO MODTYPES (IDMT, NAME, FNMODPROP, FNDATAINP) "
                               "VALUES (?, ?, ?, ?)"),
                {id, row.name, row.propertyPlugin, row.dataInput});
    } else if (const RowWrite outcome =
                   UpdateRowIfUnchanged(st, types, key, {{kRowVersion, row.version}},
                                        {{QStringLiteral("NAME"), row.name},
                                         {QStringLiteral("FNMODPROP"), row.propertyPlugin},
                                         {QStringLiteral("FNDATAINP"), row.dataInput}});
               outcome != RowWrite::Written) {
        // Leaves before the commit, and the caller's id and version stay as they were.
        throw RowConflict(outcome);
    }
    // The write has given the record a new version. It is fetched in the same transaction, before
    // anyone else can change the row, so that the next save from this row does not take its own
    // change for a conflict.
    const QVariant version = LockRowVersion(st, types, key);
    scope.commit();
    // Handed over only after the commit: if an insert fails, the id is still 0 or less and a retry
    // inserts again instead of updating a row that does not exist.
    row.id = id;
    row.version = version;
}

bool DeleteModuleType(fb::Database &db, int id, const QVariant &version) {
    return deleteRow(db, QStringLiteral("MODTYPES"), {{QStringLiteral("IDMT"), id}}, version,
                     "Ошибка удаления типа модуля!");
}
