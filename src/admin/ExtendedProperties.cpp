/*
 * Carries data between a module property plug-in and the database: the plug-in supplies SQL texts,
 * the host runs them and hands back the first row as one separated text. ShowExtendedProperties
 * does this before the first dialog, SaveExtendedProperties when a module is saved. Reads and
 * writes each get a short transaction of their own, so none stays open while the plug-in's dialog
 * is showing.
 */
#include "admin/ExtendedProperties.h"

#include "admin/ModPropPlugin.h"
#include "base/DelphiFormat.h"
#include "base/Dialogs.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

namespace {

const char *const ReadError = "Ошибка запроса расширенных свойств модуля!";
const char *const WriteError = "Ошибка записи расширенных свойств модуля!";

// Turns a value into text by its type. Bool needs its own case because QVariant would write "true"
// in lower case; integers and strings take the default.
QString valueText(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Double:
        return FormatFloat(v.toDouble());
    case QMetaType::QDateTime:
        return ShortDateTimeText(v.toDateTime());
    case QMetaType::QDate:
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), v.toDate().startOfDay());
    case QMetaType::QTime:
        // The formatter takes a date and time, so the time is put on an arbitrary day; the format
        // prints only hours, minutes (nn) and seconds.
        return FormatDateTime(QStringLiteral("hh:nn:ss"), QDateTime(QDate(2000, 1, 1), v.toTime()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// An exception from execute leaves before the commit, so a failed statement is not committed.
void runWrite(fb::Database &db, const QString &sql) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    fb::Statement st(trn, sql);
    st.execute();
    scope.commit();
}

} // namespace

QString RowText(const fb::Statement &st) {
    QString text;
    for (int i = 0; i < st.columnCount(); ++i) {
        if (!st.isNull(i))
            text += valueText(st.value(i));
        // Added for NULL as well, so every column keeps its position: 5, NULL and "abc" give "5",
        // separator, separator, "abc", separator. A row of NULLs is therefore not an empty text,
        // unlike a missing row.
        text += QChar(GRAVOLT_FIELD_SEPARATOR);
    }
    return text;
}

QString PluginRowText(fb::Database &db, const QString &sql) {
    if (sql.trimmed().isEmpty())
        return {};
    fb::Transaction trn(db, trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    fb::Statement st(trn, sql);
    st.execute();
    QString row;
    // A statement without result columns has nothing to fetch, so it counts as having no row.
    if (st.columnCount() > 0 && st.fetch())
        row = RowText(st);
    st.close();
    scope.commit();
    return row;
}

// The character set is fixed and matches the Windows-1251 texts exchanged with the plug-in. The
// role line is left out when there is no role.
QString ConnectionParamLines(const fb::Database &db) {
    const fb::ConnectParams &p = db.params();
    QStringList lines = {QStringLiteral("user_name=") + p.user,
                         QStringLiteral("password=") + p.password,
                         QStringLiteral("lc_ctype=WIN1251")};
    if (!p.role.isEmpty())
        lines.append(QStringLiteral("sql_role_name=") + p.role);
    return lines.join(QStringLiteral("\r\n"));
}

void ShowExtendedProperties(ModPropPlugin &plugin, fb::Database &db, int moduleId) {
    if (!plugin.isLoaded())
        return;
    if (!plugin.initialized) {
        // The module id goes in before the first getInitSql, so the plug-in can build its
        // statements for that module. SetDBParams is an optional entry point and must be tested
        // before the call.
        plugin.setData(moduleId);
        if (plugin.hasSetDBParams())
            plugin.setDBParams(db.params().database, ConnectionParamLines(db));
        try {
            bool more = true;
            // Each pass asks for a statement, runs it and hands over the row. A blank statement
            // hands over an empty row; the loop ends when putInitData returns false.
            while (more)
                more = plugin.putInitData(PluginRowText(db, plugin.getInitSql()));
        } catch (const Error &) {
            Dialogs::error(QString::fromUtf8(ReadError));
        }
        // Set after a failure too, so the loop is not repeated at the next showing; unloading or
        // reloading the plug-in clears it.
        plugin.initialized = true;
    }
    plugin.showDialog();
}

bool SaveExtendedProperties(ModPropPlugin &plugin, fb::Database &db) {
    // Without a plug-in there is nothing to save, which counts as success.
    if (!plugin.isLoaded())
        return true;
    bool more = true;
    while (more) {
        const QString write = plugin.getWriteSql();
        // A blank write text skips only the write; the read statement of this pass still runs.
        // Writes of earlier passes are already committed and stay when a later one fails.
        if (!write.trimmed().isEmpty()) {
            try {
                runWrite(db, write);
            } catch (const Error &e) {
                Dialogs::error(QString::fromUtf8(WriteError), e);
                return false;
            }
        }
        QString row;
        try {
            row = PluginRowText(db, plugin.getReadSql());
        } catch (const Error &) {
            Dialogs::error(QString::fromUtf8(ReadError));
            return false;
        }
        more = plugin.putInitData(row);
    }
    return true;
}
