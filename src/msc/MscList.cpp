/*
 * Turns query results into the text rows of the maintenance lists, builds the SQL conditions that
 * narrow them to a reader, a person or a group, and reads and renames a row's name. ReadListRows
 * runs its query through TdmMsc::Read and sends captions and cells through CellText. The condition
 * builders return text to append to a WHERE clause, empty for an unset filter, so callers can
 * append it untested. Filter ids are written into that text as numbers, which leaves the outer
 * query's parameter order alone.
 */
#include "msc/MscList.h"

#include "base/Dialogs.h"
#include "db/FbStatement.h"
#include "msc/DataModMsc.h"
#include "msc/MscTexts.h"

#include <QDate>
#include <QTime>

QString CellText(int column, const QVariant &value, const CellFormatter &formatter) {
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        text = StampText(value.toDateTime());
        break;
    case QMetaType::QDate:
        text = StampText(QDateTime(value.toDate(), QTime(0, 0)));
        break;
    case QMetaType::QTime:
        text = value.toTime().toString(QStringLiteral("hh:mm:ss"));
        break;
    default:
        text = value.isNull() ? QStringLiteral("-") : value.toString();
    }
    // The formatter runs before the indent is added, so it sees the bare text and can replace the
    // "-" of a null.
    if (formatter)
        text = formatter(column, value, text);
    return QLatin1String(kCellIndent) + text;
}

MscListRows ReadListRows(TdmMsc &msc, const QString &sql, const QVariantList &params,
                         const CellFormatter &formatter, int room) {
    room = qMax(room, 1);
    MscListRows result;
    result.ok = msc.Read(sql, params, [&](fb::Statement &st) {
        // One row beyond the room is fetched just to learn that more exist: with room 3, a fourth
        // row sets limitHit and is dropped, while exactly three rows leave it false.
        if (result.rows.size() >= room) {
            result.limitHit = true;
            return false;
        }
        MscListRow row;
        if (st.columnCount() > 1) {
            row.id = st.value(0);
            row.caption = CellText(2, st.value(1), formatter);
            // Statement columns count from 0 but the formatter's from 1, hence c + 1.
            for (int c = 2; c < st.columnCount(); ++c)
                row.cells << CellText(c + 1, st.value(c), formatter);
        }
        result.rows << row;
        return true;
    });
    return result;
}

QString LimitRowCaption(int limit) { return QStringLiteral("ЛИМИТ-") + QString::number(limit); }

// For schema "msc", entity "reader" and group 7, the links in msc_schedulereader match when
// reader_id is 7 or is among the reader_id values of msc_readergroup whose reader_group_id is 7.
// For single reader 7 the subquery runs the other way and gives the groups holding that reader.
// Both cases compare the same link column, so it carries group ids as well as single ones.
QString ScheduleFilterCondition(const TdmMsc &msc, const QString &scheduleId, const QString &entity,
                                const MscFilter &filter) {
    if (!filter.active())
        return {};
    const QString link = msc.Table(QStringLiteral("schedule") + entity);
    const QString groups = msc.Table(entity + QStringLiteral("group"));
    const QString column = entity + QStringLiteral("_id");
    const QString groupColumn = entity + QStringLiteral("_group_id");
    const QString id = QString::number(filter.id);
    // A group: bound to it or to one of its members. A single row: bound to it or to a group
    // that holds it.
    const QString related = filter.isGroup ? QStringLiteral("SELECT g.%1 FROM %2 g WHERE g.%3 = %4")
                                                 .arg(column, groups, groupColumn, id)
                                           : QStringLiteral("SELECT g.%1 FROM %2 g WHERE g.%3 = %4")
                                                 .arg(groupColumn, groups, column, id);
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 f WHERE f.schedule_id = %2 AND "
                          "(f.%3 = %4 OR f.%3 IN (%5)))")
        .arg(link, scheduleId, column, id, related);
}

// Unlike the schedule filter, a single row matches only itself, not the groups that hold it.
QString MemberFilterCondition(const TdmMsc &msc, const QString &column, const QString &entity,
                              const MscFilter &filter) {
    if (!filter.active())
        return {};
    const QString id = QString::number(filter.id);
    if (!filter.isGroup)
        return QStringLiteral(" AND %1 = %2").arg(column, id);
    return QStringLiteral(" AND %1 IN (SELECT g.%2_id FROM %3 g WHERE g.%2_group_id = %4)")
        .arg(column, entity, msc.Table(entity + QStringLiteral("group")), id);
}

QString FilterInfo(const QString &label, const MscFilter &filter, const QString &text) {
    if (!filter.active())
        return {};
    return QStringLiteral(", ") + label + QStringLiteral(": ") + text.trimmed() +
           (filter.isGroup ? QStringLiteral(" (группа)") : QString());
}

std::optional<QString> CurrentName(TdmMsc &msc, const QString &table, int id) {
    const auto name =
        msc.SelectValue(table, QStringLiteral("name"), QStringLiteral("id = ?"), {id});
    if (!name) {
        Dialogs::warning(RowConflictText(RowWrite::Gone));
        return std::nullopt;
    }
    // A null name comes back as an empty string, not as nothing.
    return name->toString().trimmed();
}

// The old name serves as the guard. UpdateIfUnchanged shows the messages, so callers need not add
// their own.
bool RenameRow(TdmMsc &msc, const QString &table, int id, const QString &read,
               const QString &name) {
    return msc.UpdateIfUnchanged(table, id, {{QStringLiteral("name"), read}},
                                 {{QStringLiteral("name"), name}}) == RowWrite::Written;
}
