/*
 * Builds the SQL and the info lines behind the task list, the journal and their reports, and
 * carries out the manual changes to tasks. The list and report queries take their columns, joins
 * and conditions from the same helpers, so a filter selects the same tasks in both. Each query
 * travels with the two day bounds for its `?` marks, while ids and statuses are written into the
 * text as integers. Adding and updating share one field list, and an update or a cancellation
 * takes effect only while the task is still open.
 */
#include "msc/MscTasks.h"

#include "base/Dialogs.h"
#include "db/RowGuard.h"
#include "msc/DataModMsc.h"
#include "msc/MscTexts.h"

namespace {

// The bounds fill the two marks of `BETWEEN ? AND ?` in this order. BETWEEN includes both ends, so
// the last one is the final millisecond of the day: from = to = 01.03.2024 gives 00:00:00.000 to
// 23:59:59.999 of that day.
QVariantList dayBounds(const QDate &from, const QDate &to) {
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999))};
}

// After the id and the start, the order must match TaskCell, which names the cells by position.
// Status and start are selected twice on purpose: one copy is turned into text for display, the
// other stays raw. The delay is negative when the task was registered before its end, and null
// while it has no registration time.
const char *const kTaskColumns =
    "t.id, t.dt_begin, r.name rname, t.descr, t.status, t.status, t.dt_create, t.dt_end, "
    "t.dt_expire, p.name pname, t.dt_reg, datediff(minute, t.dt_end, t.dt_reg) delay, "
    "t.reader_id, t.dt_begin";

// The conditions use the aliases t and r, so they work only together with taskFrom. The period
// must stay the only part with `?` marks, since dayBounds supplies exactly two values.
QString taskWhere(const TdmMsc &msc, const TaskFilters &f) {
    QString where =
        QStringLiteral("t.dt_begin BETWEEN ? AND ?") +
        MemberFilterCondition(msc, QStringLiteral("r.id"), QStringLiteral("reader"), f.reader);
    // EXISTS rather than a join keeps one row per task, however many rows of scheduleperson match.
    // The one id fills both %2 places.
    if (f.person.active())
        where += QStringLiteral(" AND (EXISTS (SELECT 1 FROM %1 f WHERE f.schedule_id = "
                                "t.schedule_id AND f.person_id = %2) OR t.person_id = %2)")
                     .arg(msc.Table(QStringLiteral("scheduleperson")))
                     .arg(f.person.id);
    // Status 0 (open) is a real filter value, so the test has to be >= 0 and not > 0.
    if (f.status >= 0)
        where += QStringLiteral(" AND t.status = %1").arg(f.status);
    return where;
}

// The RIGHT JOIN keeps tasks that no person has completed yet, with a null name. The join to the
// reader is an inner one, so a task without a matching reader row is not listed.
QString taskFrom(const TdmMsc &msc) {
    return QStringLiteral("%1 p RIGHT JOIN %2 t ON p.id = t.person_id JOIN %3 r ON r.id = "
                          "t.reader_id")
        .arg(msc.Table(QStringLiteral("person")), msc.Table(QStringLiteral("task")),
             msc.Table(QStringLiteral("reader")));
}

} // namespace

QString TaskStatusText(int status) {
    switch (status) {
    case TaskOpen:
        return QStringLiteral("Открыта");
    case TaskDone:
        return QStringLiteral("Выполнена");
    case TaskDoneLate:
        return QStringLiteral("Вып/опозд");
    case TaskOverdue:
        return QStringLiteral("Просрочена");
    case TaskCancelled:
        return QStringLiteral("Отменена");
    default:
        return QString::number(status);
    }
}

QStringList TaskStatusFilterItems() {
    return {QStringLiteral("Все"),          QStringLiteral("Открытые"),
            QStringLiteral("Выполненные"),  QStringLiteral("Выполненные с опозданием"),
            QStringLiteral("Просроченные"), QStringLiteral("Отмененные")};
}

QString TaskTimeText(const QDateTime &moment) {
    return moment.toString(QStringLiteral("dd.MM.yyyy  hh:mm"));
}

MscQuery TaskListQuery(const TdmMsc &msc, const TaskFilters &filters) {
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY t.dt_begin")
                .arg(QLatin1String(kTaskColumns), taskFrom(msc), taskWhere(msc, filters)),
            dayBounds(filters.from, filters.to)};
}

MscQuery TaskReportQuery(const TdmMsc &msc, const TaskFilters &filters) {
    // GROUP BY repeats the selected expressions but must not carry their aliases. The leading
    // blank in each removed text protects the column itself: "r.name rname" becomes "r.name".
    QString grouped = QLatin1String(kTaskColumns);
    for (const char *alias : {" rname", " pname", " delay"})
        grouped.remove(QLatin1String(alias));
    // Here p is the person who completed the task, while pl runs over the persons of its schedule,
    // whose names are joined into one cell. Both LEFT JOINs keep tasks without a schedule or
    // without persons, and grouping by t.id among the rest leaves one row per task.
    return {QStringLiteral("SELECT %1, list(pl.name, ', ') persons FROM %2 LEFT JOIN %3 sp ON "
                           "sp.schedule_id = t.schedule_id LEFT JOIN %4 pl ON pl.id = "
                           "sp.person_id WHERE %5 GROUP BY %6 ORDER BY t.dt_begin")
                .arg(QLatin1String(kTaskColumns), taskFrom(msc),
                     msc.Table(QStringLiteral("scheduleperson")),
                     msc.Table(QStringLiteral("person")), taskWhere(msc, filters), grouped),
            dayBounds(filters.from, filters.to)};
}

CellFormatter TaskFormatter() {
    return [](int column, const QVariant &value, const QString &text) {
        // Columns are counted from 1 in the order of kTaskColumns: 1 is the id, 2 the start, 5 the
        // first status. Column 6, the second status, falls through and keeps its code.
        if (column == 2)
            return value.isNull() ? text : TaskTimeText(value.toDateTime());
        if (column == 5)
            return TaskStatusText(value.toInt());
        return text;
    };
}

// The persons are reached through the schedule, so a task added by hand, which has none, gives no
// rows.
QString TaskPersonsSql(const TdmMsc &msc, int taskId) {
    return QStringLiteral("SELECT p.id, p.name FROM %1 p JOIN %2 sp ON sp.person_id = p.id "
                          "JOIN %3 t ON sp.schedule_id = t.schedule_id WHERE t.id = %4 "
                          "ORDER BY p.name")
        .arg(msc.Table(QStringLiteral("person")), msc.Table(QStringLiteral("scheduleperson")),
             msc.Table(QStringLiteral("task")))
        .arg(taskId);
}

QString PeriodInfo(const QDate &from, const QDate &to) {
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString info = QStringLiteral("За период: ") + from.toString(format);
    if (from != to)
        info += QStringLiteral(" - ") + to.toString(format);
    return info;
}

QString TaskReportInfo(const TaskFilters &filters, const QString &readerText,
                       const QString &personText, const QString &statusText) {
    QString info = PeriodInfo(filters.from, filters.to) +
                   FilterInfo(QStringLiteral("cчитыватель"), filters.reader, readerText) +
                   FilterInfo(QStringLiteral("cотрудник"), filters.person, personText);
    if (filters.status >= 0)
        info += QStringLiteral(", cтатус задачи: ") + statusText;
    return info;
}

std::pair<QDate, QDate> ShiftPeriod(const QDate &from, const QDate &to, int steps) {
    const qint64 n = from.daysTo(to) + 1;
    return {from.addDays(n * steps), to.addDays(n * steps)};
}

namespace {

// The same list serves the insert, the new values of an update and the values it expects to find.
// A field added here is therefore written and also checked for changes by others.
MscFields taskFields(const TaskValues &v) {
    return {{QStringLiteral("reader_id"), v.readerId},
            {QStringLiteral("dt_begin"), v.begin},
            {QStringLiteral("dt_end"), v.end},
            {QStringLiteral("dt_expire"), v.expire},
            {QStringLiteral("descr"), v.descr}};
}

} // namespace

int AddTask(TdmMsc &msc, const TaskValues &values, const QDateTime &now) {
    MscFields fields = taskFields(values);
    fields << std::pair{QStringLiteral("dt_create"), QVariant(now)}
           << std::pair{QStringLiteral("status"), QVariant(int(TaskOpen))};
    return msc.InsertReferring(QStringLiteral("task"), fields,
                               {QStringLiteral("reader"), values.readerId});
}

bool UpdateOpenTask(TdmMsc &msc, int id, const TaskValues &read, const TaskValues &values) {
    MscFields open = taskFields(read);
    // The status joins only the expected values, not the new ones: the update requires an open
    // task but never writes the status itself.
    open << std::pair{QStringLiteral("status"), QVariant(int(TaskOpen))};
    return msc.UpdateIfUnchanged(QStringLiteral("task"), id, open, taskFields(values),
                                 {QStringLiteral("reader"), values.readerId}) == RowWrite::Written;
}

// The status test sits in the UPDATE itself, so no other user's change can slip in between
// checking and cancelling.
bool CancelOpenTask(TdmMsc &msc, int id) {
    const auto rows =
        msc.Execute(QStringLiteral("UPDATE %1 SET status = 4 WHERE id = ? AND status = 0")
                        .arg(msc.Table(QStringLiteral("task"))),
                    {id}, kMscChangeFailure);
    // No result means the statement failed; a result of 0 means it ran but found no open task with
    // this id. Only the second case needs the lookup below to choose the message.
    if (!rows)
        return false;
    if (*rows == 0) {
        // Closed by the archiving side, cancelled or deleted by another user since it was listed.
        const bool stillThere = msc.SelectValue(QStringLiteral("task"), QStringLiteral("id"),
                                                QStringLiteral("id = ?"), {id})
                                    .has_value();
        Dialogs::warning(RowConflictText(stillThere ? RowWrite::Changed : RowWrite::Gone));
        return false;
    }
    return true;
}

// Blanks around the number are accepted. Text, a negative number and one too large for int, such
// as 3000000000, all give 0.
int TaskNumber(const QString &text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// The person filter and the unbound cards widen each other: with both set, a reading passes if it
// belongs to the person or to nobody. With unbound cards alone, only readings without a person
// remain.
MscQuery JournalListQuery(const TdmMsc &msc, const JournalFilters &f) {
    QString where = QStringLiteral("i.dt BETWEEN ? AND ?") +
                    MemberFilterCondition(msc, QStringLiteral("i.reader_id"),
                                          QStringLiteral("reader"), f.reader);
    if (f.person.active()) {
        // The condition arrives with its leading " AND ", five characters that must go before it
        // can stand inside the brackets of the OR.
        const QString person = MemberFilterCondition(msc, QStringLiteral("i.person_id"),
                                                     QStringLiteral("person"), f.person)
                                   .mid(5); // without " AND "
        where += f.unboundCards ? QStringLiteral(" AND (%1 OR i.person_id IS NULL)").arg(person)
                                : QStringLiteral(" AND ") + person;
    } else if (f.unboundCards) {
        where += QStringLiteral(" AND i.person_id IS NULL");
    }
    // The LEFT JOIN on the person is what lets readings of unbound cards through; an inner join
    // would drop them.
    return {QStringLiteral("SELECT i.id, i.id, i.dt, c.code, r.name rname, p.name pname, "
                           "i.task_id FROM %1 i JOIN %2 c ON i.card_id = c.id JOIN %3 r ON "
                           "i.reader_id = r.id LEFT JOIN %4 p ON i.person_id = p.id WHERE %5 "
                           "ORDER BY i.dt DESC")
                .arg(msc.Table(QStringLiteral("input")), msc.Table(QStringLiteral("card")),
                     msc.Table(QStringLiteral("reader")), msc.Table(QStringLiteral("person")),
                     where),
            dayBounds(f.from, f.to)};
}

QString JournalReportInfo(const JournalFilters &filters, const QString &readerText,
                          const QString &personText) {
    QString info = PeriodInfo(filters.from, filters.to) +
                   FilterInfo(QStringLiteral("cчитыватель"), filters.reader, readerText) +
                   FilterInfo(QStringLiteral("cотрудник"), filters.person, personText);
    if (filters.unboundCards)
        info += QStringLiteral(", непривязанные карты");
    return info;
}
