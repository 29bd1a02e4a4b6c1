/*
 * Runs data source queries for the designer. TestQuery and ListFields both go through fetch, which
 * first fetches the master source, if one is named, and then binds the query's parameters from its
 * first row or from report variables. Failures travel as Error: TestQuery lets them out, while
 * ListFields keeps their text beside the source's name.
 */
#include "reports/designer/document/QueryTest.h"

#include "reports/engine/RowSet.h"
#include "reports/engine/ValueConvert.h"

#include "base/expr/Expression.h"

namespace report::design {

namespace {

const DataSource *findSource(const std::vector<DataSource> &sources, const QString &name) {
    for (const DataSource &s : sources)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QVariant variableValue(const Report &report, const QString &name) {
    const auto text = report.variable(name);
    if (!text)
        return {};
    try {
        return VariantFromValue(report.evaluate(*text));
    } catch (const expr::EvalError &) {
        return {};
    }
}

// The source's rows; `depth` stops a chain of masters that loops.
RowSet fetch(const Report &report, const std::vector<DataSource> &sources, const DataSource &s,
             int depth) {
    if (s.sql.trimmed().isEmpty())
        throw Error(QStringLiteral("У источника данных %1 нет запроса").arg(s.name));
    fb::Database *db = report.connections() ? report.connections()(s.connection) : nullptr;
    if (!db)
        throw Error(QStringLiteral("Подключение %1 не найдено").arg(s.connection));
    RowSet master;
    if (!s.master.isEmpty()) {
        const DataSource *m = findSource(sources, s.master);
        if (!m)
            throw Error(QStringLiteral("Главный источник %1 не найден").arg(s.master));
        // Two sources naming each other pass depths 0, 1 and 2 and stop at 3. A query runs only
        // after its master has returned, so a loop ends before any SQL is run.
        if (depth > int(sources.size()))
            throw Error(QStringLiteral("Источники данных ссылаются друг на друга по кругу"));
        master = fetch(report, sources, *m, depth + 1);
    }
    return *FetchRows(*db, s.sql, [&](const QString &name) -> QVariant {
        // A master without rows, or without such a field, leaves the name to the report's
        // variables.
        if (!master.rows.empty())
            if (const int i = master.columnIndex(name); i >= 0)
                return master.rows.front().at(i);
        return variableValue(report, name);
    });
}

} // namespace

QueryResult TestQuery(const Report &report, const std::vector<DataSource> &sources,
                      const DataSource &source) {
    const RowSet rows = fetch(report, sources, source, 0);
    return {rows.columns, int(rows.rows.size())};
}

std::vector<SourceFields> ListFields(const Report &report, const std::vector<DataSource> &sources) {
    std::vector<SourceFields> list;
    // Masters are fetched anew for each source: a chain of three costs 1 + 2 + 3 = 6 queries.
    for (const DataSource &s : sources) {
        if (s.sql.trimmed().isEmpty())
            continue;
        SourceFields f{s.name, {}, {}};
        try {
            f.fields = TestQuery(report, sources, s).fields;
        } catch (const Error &e) {
            f.error = e.text();
        }
        list.push_back(std::move(f));
    }
    return list;
}

} // namespace report::design
