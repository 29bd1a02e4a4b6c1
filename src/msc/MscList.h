#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class TdmMsc;

// The indent every caption and cell of the mode's lists carries; pages trim it when they read a
// caption back.
inline constexpr const char *kCellIndent = "   ";

// Turns the text of a result column into the text shown: the column's position in the query
// (1 = the id), its value and its plain text.
using CellFormatter =
    std::function<QString(int column, const QVariant &value, const QString &text)>;

// The shown text of a column value: a date or time gives its stamp text, a null "-", anything
// else its plain text; then the formatter; then the indent in front.
QString CellText(int column, const QVariant &value, const CellFormatter &formatter = {});

// One list row: the hidden id (null for none), the caption and the further cells.
struct MscListRow {
    QVariant id;
    QString caption;
    QStringList cells;
};

struct MscListRows {
    QList<MscListRow> rows;
    bool limitHit = false; // more rows remained than the room
    bool ok = true;        // false: the query failed; rows holds what was read before
};

// The rows of a list query (column 1 the id, column 2 the caption, the rest the cells), at most
// `room` of them (at least one), and whether more remained.
MscListRows ReadListRows(TdmMsc &msc, const QString &sql, const QVariantList &params,
                         const CellFormatter &formatter, int room);

// The caption of the row that ends a list cut at its limit: "ЛИМИТ-" + limit.
QString LimitRowCaption(int limit);

// A reader or person filter of a page: 0 means none.
struct MscFilter {
    int id = 0;
    bool isGroup = false;
    bool active() const { return id > 0; }
};

// The condition (starting with " AND ") that keeps the schedules `scheduleId` (a column of the
// outer query, e.g. "s.id") bound to the entity ("reader" or "person") of the filter: a group
// keeps those bound to the group or one of its members, a single row those bound to it or to a
// group holding it. Empty when the filter is not set.
QString ScheduleFilterCondition(const TdmMsc &msc, const QString &scheduleId, const QString &entity,
                                const MscFilter &filter);

// A read query of a page with its parameters (the period bounds), as the lists and the reports
// run it.
struct MscQuery {
    QString sql;
    QVariantList params;
};

// The condition (starting with " AND ") that keeps rows whose `column` is the filter's entity
// ("reader" or "person"): a group keeps its members, a single row itself. Empty when unset.
QString MemberFilterCondition(const TdmMsc &msc, const QString &column, const QString &entity,
                              const MscFilter &filter);

// The info line's filter part of the tasks and journal reports: ", <label>: <text>" and
// " (группа)" for a group; empty when the filter is not set.
QString FilterInfo(const QString &label, const MscFilter &filter, const QString &text);

// The name of a person, reader or group (`table`) as the database holds it now, for an editor to
// start from; nothing when the row is gone (the user told so).
std::optional<QString> CurrentName(TdmMsc &msc, const QString &table, int id);
// Renames a row whose name is still `read`; false when it was changed or deleted meanwhile, or
// the database refused (the user told why).
bool RenameRow(TdmMsc &msc, const QString &table, int id, const QString &read, const QString &name);
