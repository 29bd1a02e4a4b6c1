/*
 * Keeps the global report variables in two parallel lists, where a name and its value share an
 * index. Loading refills both together and must be repeated for changes in the table to show.
 */
#include "reports/ReportVars.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "session/Session.h"

QStringList &ReportVarNames() {
    static QStringList names;
    return names;
}

QStringList &ReportVarValues() {
    static QStringList values;
    return values;
}

void LoadReportVars(Tdm &dm) {
    QStringList &names = ReportVarNames();
    QStringList &values = ReportVarValues();
    names.clear();
    values.clear();
    if (!session().HasReportVarsTable)
        return;
    try {
        int count = 0;
        ReadQuery(dm.Query, QStringLiteral("SELECT count(*) FROM REPORTVARS"),
                  [&](fb::Statement &q) { count = q.value(0).toInt(); });
        // The count only reserves capacity; the rows actually read decide the size.
        names.reserve(count);
        values.reserve(count);
        ReadQuery(dm.Query, QStringLiteral("SELECT VARNAME, VARVALUE FROM REPORTVARS"),
                  [&](fb::Statement &q) {
                      names << q.value(0).toString().trimmed();
                      values << q.value(1).toString();
                  });
    } catch (const Error &) {
        // A failure midway could leave a partial set, so both lists are emptied together.
        names.clear();
        values.clear();
        Dialogs::error(QStringLiteral("Ошибка запроса глобальных переменных отчетов!"));
    }
}
