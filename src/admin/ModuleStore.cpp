/*
 * Moves a module between the MODULES table and the texts the editor shows, and builds the editor's
 * choice lists. LoadModule fills a ModuleRecord and notes the row's version; PrepareModuleForSave
 * trims and checks that record and must run before SaveModule, which does not repeat the checks.
 * SaveModule then writes in several transactions, and the version kept in the record links them:
 * each write expects the version the one before left, so a change by another user in between is
 * noticed.
 */
#include "admin/ModuleStore.h"

#include "admin/AdminQueries.h"
#include "admin/ExtendedProperties.h"
#include "admin/ModPropPlugin.h"
#include "base/DelphiFormat.h"
#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "db/Fb.h"
#include "db/GenerateId.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

#include <algorithm>
#include <functional>

namespace {

// Characters kept of the unit text (DIME); PrepareModuleForSave cuts a longer one without a
// message.
constexpr int MaxUnitLength = 9;

// The text of a number field: NULL keeps the field's default.
void numberText(const fb::Statement &st, int column, QString &field) {
    if (st.isNull(column))
        return;
    const QVariant v = st.value(column);
    // Doubles go through FormatFloat instead of QVariant's own conversion; other types keep their
    // plain text.
    field = v.typeId() == QMetaType::Double ? FormatFloat(v.toDouble()) : v.toString();
}

} // namespace

// Fixed notation with six decimals, so 2.5 gives "2.500000", the same form as the record's default
// "0.000000".
QString NormalValueText(double value) { return QString::number(value, 'f', 6); }

QList<IdName> ArrangeModuleTypes(QList<IdName> types) {
    // Each name found moves to the front, so the one handled last ends up first: A, Standard, B,
    // Vantor becomes Vantor, A, Standard, B and then Standard, Vantor, A, B.
    for (const char *special : {"Vantor", "Standard"}) {
        const auto it = std::find_if(types.begin(), types.end(), [special](const IdName &t) {
            return t.name == QLatin1String(special);
        });
        if (it != types.end()) {
            // Copied before the erase, which invalidates the iterator.
            const IdName item = *it;
            types.erase(it);
            types.prepend(item);
        }
    }
    // The bound keeps the position inside a short list: an empty one gets "---" at 0, a single
    // entry is followed by it.
    types.insert(std::min<qsizetype>(2, types.size()), IdName{QVariant(), QStringLiteral("---")});
    return types;
}

QList<IdName> LoadModuleTypeChoices(fb::Database &db) {
    QList<IdName> types;
    try {
        ReadRows(db, QStringLiteral("SELECT IDMT, NAME FROM MODTYPES order by name"),
                 [&](const fb::Statement &st) {
                     types.append({st.value(0), st.value(1).toString().trimmed()});
                 });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса списка типов модулей!"));
    }
    // Runs after a failed query too, so the editor gets at least the "---" entry.
    return ArrangeModuleTypes(types);
}

QList<IdName> LoadScheduleChoices(fb::Database &db) {
    QList<IdName> schedules;
    try {
        ReadRows(db, QStringLiteral("SELECT IDSL, NAME FROM SMENALIST"),
                 [&](const fb::Statement &st) {
                     schedules.append({st.value(0), st.value(1).toString().trimmed()});
                 });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса списка групп смен!"));
    }
    // Sorted here because the query has no order; the comparison follows the user's locale, and
    // equal names stay as read.
    std::stable_sort(schedules.begin(), schedules.end(), [](const IdName &a, const IdName &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return schedules;
}

bool LoadModule(fb::Database &db, int id, bool hasIdleTable, ModuleRecord &r) {
    QString sql = QStringLiteral(
        "SELECT IDMT, DESCR, NAME, IDSL, SVRNAME, ENABLED, ARCSTATUS_OFF, DIME, WNORM, "
        "ARCVALSIZE, ARCOUTSIZE, ARCOUTPER, ARCOUTTIME, WMUL, OUTCALCMODE, RDB$RECORD_VERSION");
    // Added as the last column, so that the indexes 0 to 15 used below hold with and without it;
    // its own index is 16.
    if (hasIdleTable)
        sql += QStringLiteral(", TIMEIDLE");
    sql += QStringLiteral(" FROM MODULES WHERE IDM=%1").arg(id);
    r.id = id;
    try {
        ReadRows(db, sql, [&](const fb::Statement &st) {
            r.typeId = st.value(0);
            r.descr = st.value(1).toString();
            r.name = st.value(2).toString();
            r.scheduleId = st.value(3);
            r.server = st.value(4).toString();
            r.enabled = st.value(5).toInt() == 1;
            r.statusOff = st.value(6).toInt();
            r.dime = st.value(7).toString();
            r.wnorm = NormalValueText(st.value(8).toDouble());
            numberText(st, 9, r.arcValSize);
            numberText(st, 10, r.arcOutSize);
            numberText(st, 11, r.arcOutPer);
            numberText(st, 12, r.arcOutTime);
            numberText(st, 13, r.wmul);
            // NULL counts as 0 here; SaveModule writes 0 or 1, so a NULL is replaced at the next
            // save.
            r.outputFromTag = st.isNull(14) || st.value(14).toInt() == 0;
            // SaveModule compares the row with this version before its first update.
            r.version = st.value(15);
            if (hasIdleTable)
                r.timeIdle = st.isNull(16) ? QStringLiteral("0") : st.value(16).toString();
        });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса свойств модуля!"));
        return false;
    }
    return true;
}

QString ModuleTypePluginName(fb::Database &db, int typeId) {
    QString name;
    try {
        ReadRows(db, QStringLiteral("SELECT FNMODPROP FROM MODTYPES WHERE IDMT=%1").arg(typeId),
                 [&](const fb::Statement &st) { name = st.value(0).toString().trimmed(); });
    } catch (const Error &) {
        // No dialog here, unlike the other loaders: the caller gets the same empty text as for a
        // type without a plug-in.
        return {};
    }
    return name;
}

// The trimming comes first, so a field of blanks fails as an empty one does. The checks run in a
// fixed order and stop at the first failure; the trimmed texts stay in the record even then.
QString PrepareModuleForSave(ModuleRecord &r) {
    r.descr = r.descr.trimmed();
    r.name = r.name.trimmed();
    // Trimmed before the cut, so leading blanks do not use up the nine characters.
    r.dime = r.dime.trimmed().left(MaxUnitLength);
    r.wnorm = r.wnorm.trimmed();
    r.timeIdle = r.timeIdle.trimmed();
    if (r.typeId.isNull())
        return QStringLiteral("Укажите тип модуля!");
    if (r.descr.isEmpty())
        return QStringLiteral("Укажите название модуля!");
    if (r.name.isEmpty())
        return QStringLiteral("Укажите имя модуля!");
    if (r.scheduleId.isNull())
        return QStringLiteral("Укажите смены!");
    return {};
}

RowWrite SaveModule(fb::Database &db, ModuleRecord &r, ModPropPlugin *plugin, bool hasIdleTable) {
    // A text that is no number is saved as 0.
    const double wnorm = ParseFloat(r.wnorm).value_or(0.0);
    const RowValues row = {{QStringLiteral("IDMT"), r.typeId},
                           {QStringLiteral("DESCR"), r.descr},
                           {QStringLiteral("NAME"), r.name},
                           {QStringLiteral("IDSL"), r.scheduleId},
                           {QStringLiteral("SVRNAME"), r.server},
                           {QStringLiteral("ENABLED"), r.enabled ? 1 : 0},
                           {QStringLiteral("ARCSTATUS_OFF"), r.statusOff},
                           {QStringLiteral("WNORM"), wnorm},
                           {QStringLiteral("DIME"), r.dime}};
    const QString modules = QStringLiteral("MODULES");
    const bool withPlugin = plugin && plugin->isLoaded();
    QString sql;
    // Each part in a transaction of its own; each writes over the version the part before left.
    auto run = [&](const QString &text, const std::function<void(fb::Statement &)> &work) {
        // Kept outside the lambda for the catch below, which logs the statement that failed.
        sql = text;
        fb::Transaction trn(db, trnparams::writeConcurrency());
        fb::TransactionScope scope(trn);
        fb::Statement st(trn);
        work(st);
        // Read in the same transaction after the write, so it is the version this write made and
        // not one of a later change by someone else.
        const QVariant written = LockRowVersion(st, modules, {{QStringLiteral("IDM"), r.id}});
        scope.commit();
        // Set only after the commit: when the commit throws, the record still holds the last
        // version known to be stored.
        r.version = written;
    };
    auto update = [&](const RowValues &assignments) {
        QStringList sets;
        for (const auto &[column, value] : assignments)
            sets << column + QStringLiteral("=?");
        run(QStringLiteral("UPDATE MODULES SET ") + sets.join(QStringLiteral(", ")),
            [&](fb::Statement &st) {
                // The row is matched by IDM and by the version in the record. For a new module
                // that is the version run noted after the insert.
                const RowWrite outcome =
                    UpdateRowIfUnchanged(st, modules, {{QStringLiteral("IDM"), r.id}},
                                         {{kRowVersion, r.version}}, assignments);
                // Thrown instead of returned: this leaves run before its commit and skips the
                // remaining parts as well.
                if (outcome != RowWrite::Written)
                    throw RowConflict(outcome);
            });
    };
    try {
        if (r.id < 0) {
            // GenerateId does not go through run, so the log text for its failure is set by hand.
            sql = QStringLiteral("GenerateId(GEN_MODULES_ID)");
            r.id = int(GenerateId(db, QStringLiteral("GEN_MODULES_ID")));
            if (withPlugin)
                plugin->setData(r.id);
            QStringList columns{QStringLiteral("IDM")}, marks{QStringLiteral("?")};
            QVariantList values{r.id};
            // Columns, marks and values grow in step, IDM first, so the n-th mark belongs to the
            // n-th value.
            for (const auto &[column, value] : row) {
                columns << column;
                marks << QStringLiteral("?");
                values << value;
            }
            const QString insert =
                QStringLiteral("INSERT INTO MODULES (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            run(insert, [&](fb::Statement &st) { Execute(st.transaction(), insert, values); });
        } else {
            update(row);
        }
        // Comes after the MODULES row is committed, so the module already exists when its extended
        // properties are written.
        if (withPlugin)
            SaveExtendedProperties(*plugin, db);
        // These texts were not trimmed by PrepareModuleForSave, hence the trimming here; unlike
        // WNORM they are passed on unparsed.
        update({{QStringLiteral("ARCVALSIZE"), r.arcValSize.trimmed()},
                {QStringLiteral("ARCOUTSIZE"), r.arcOutSize.trimmed()},
                {QStringLiteral("ARCOUTPER"), r.arcOutPer.trimmed()},
                {QStringLiteral("ARCOUTTIME"), r.arcOutTime.trimmed()},
                {QStringLiteral("WMUL"), r.wmul.trimmed()},
                {QStringLiteral("OUTCALCMODE"), r.outputFromTag ? 0 : 1}});
        if (hasIdleTable)
            update({{QStringLiteral("TIMEIDLE"), r.timeIdle}});
    } catch (const RowConflict &e) {
        // Only the part in hand is dropped. Parts committed before it stay, and the record keeps
        // the version of the last one.
        Dialogs::warning(e.text());
        return e.outcome();
    } catch (const Error &e) {
        const QString message = QStringLiteral("Ошибка записи свойств модуля!");
        LogError(message + ' ' + sql);
        Dialogs::error(message, e);
        return RowWrite::Failed;
    }
    return RowWrite::Written;
}
