#include "trends/TrendAdminQuery.h"

#include "db/DataMod.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

namespace {

fb::Database &testDatabase(const QString &aliasText) {
    Tdm &data = dm();
    const QString alias = aliasText.trimmed();
    if (!alias.isEmpty() && data.ConnectExtraDatabases(alias, false))
        if (fb::Database *extra = data.GetExtraDatabase(alias); extra && extra->isAttached())
            return *extra;
    return data.pFIBDb;
}

QString cellText(const QVariant &v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm.ss"));
    return v.toString();
}

template <class OnRow> void readRows(const QString &aliasText, const QString &sql, OnRow onRow) {
    fb::Transaction trn(testDatabase(aliasText), trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    fb::Statement q(trn, sql);
    q.execute();
    onRow(q);
    q.close();
    scope.commit();
}

} // namespace

TrendTestRows RunTrendTestQuery(const QString &sql, const QString &aliasText) {
    TrendTestRows result;
    readRows(aliasText, sql, [&](fb::Statement &q) {
        for (int i = 0; i < q.columnCount(); ++i)
            result.columns << q.columnName(i);
        while (q.fetch()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << cellText(q.value(i));
            result.rows << cells;
        }
    });
    return result;
}

QStringList ReadTrendTableNames(const QString &aliasText) {
    QStringList names;
    readRows(aliasText,
             QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                            "COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY 1"),
             [&](fb::Statement &q) {
                 while (q.fetch())
                     names << q.value(0).toString();
             });
    return names;
}
