/*
 * Builds the schedule queries and saves schedules and their timetables. The list and the report
 * share one column set and one filter, and ScheduleFormatter depends on the order of those
 * columns. A schedule's fields and its timetable are saved by separate functions, each comparing
 * the values read earlier, so the caller has to keep what it read. The duration helpers convert
 * between total minutes and days, hours and minutes.
 */
#include "msc/MscSchedules.h"

#include "base/Dialogs.h"
#include "msc/DataModMsc.h"
#include "msc/MscTexts.h"

namespace {

// The filter fragments are appended directly, so each has to bring its own leading AND or be
// empty. The query must name the schedule table s.
QString scheduleWhere(const TdmMsc &msc, const MscFilter &reader, const MscFilter &person) {
    return QStringLiteral("s.deleted = 0") +
           ScheduleFilterCondition(msc, QStringLiteral("s.id"), QStringLiteral("reader"), reader) +
           ScheduleFilterCondition(msc, QStringLiteral("s.id"), QStringLiteral("person"), person);
}

// duration and expire are selected twice. A change of order here must be matched in
// ScheduleFormatter.
const char *const kScheduleColumns =
    "s.id, s.descr, s.duration, s.expire, s.autotask, s.duration, s.expire, s.timetbl";

} // namespace

QString ScheduleListSql(const TdmMsc &msc, const MscFilter &reader, const MscFilter &person) {
    return QStringLiteral("SELECT %1 FROM %2 s WHERE %3 ORDER BY s.descr")
        .arg(QLatin1String(kScheduleColumns), msc.Table("schedule"),
             scheduleWhere(msc, reader, person));
}

CellFormatter ScheduleFormatter() {
    return [](int column, const QVariant &value, const QString &text) {
        // These numbers count kScheduleColumns from 1: duration is 3, expire 4, autotask 5 and
        // timetbl 8. The second duration and expire, 6 and 7, pass through as plain text.
        switch (column) {
        case 3:
        case 4:
            return FormatMinutes(value.toInt());
        case 5:
            return value.toInt() == 1 ? QStringLiteral("вкл") : QString();
        case 8:
            return value.isNull() ? QString() : text;
        default:
            return text;
        }
    };
}

QString ScheduleReportSql(const TdmMsc &msc, const MscFilter &reader, const MscFilter &person) {
    // Inner joins leave out a schedule bound to no reader or to no person. With 2 persons and 3
    // readers the joins give 6 rows, hence distinct in both lists. GROUP BY reuses %1 to stay
    // equal to the selected columns.
    return QStringLiteral("SELECT %1, list(distinct pl.name, ', ') persons, "
                          "list(distinct rl.name, ', ') readers FROM %2 s "
                          "JOIN %3 sr ON sr.schedule_id = s.id JOIN %4 rl ON rl.id = sr.reader_id "
                          "JOIN %5 sp ON sp.schedule_id = s.id JOIN %6 pl ON pl.id = sp.person_id "
                          "WHERE %7 GROUP BY %1 ORDER BY s.descr")
        .arg(QLatin1String(kScheduleColumns), msc.Table("schedule"), msc.Table("schedulereader"),
             msc.Table("reader"), msc.Table("scheduleperson"), msc.Table("person"),
             scheduleWhere(msc, reader, person));
}

QString ScheduleReportInfo(const MscFilter &reader, const QString &readerText,
                           const MscFilter &person, const QString &personText) {
    // Stays empty when neither filter is active.
    QString info;
    if (reader.active())
        info += QStringLiteral("Cчитыватель: ") + readerText.trimmed() +
                (reader.isGroup ? QStringLiteral(" (группа)") : QString()) + QStringLiteral(". ");
    if (person.active())
        info += QStringLiteral("Сотрудник: ") + personText.trimmed() +
                (person.isGroup ? QStringLiteral(" (группа)") : QString()) + u'.';
    return info;
}

QString BoundEntitiesSql(const TdmMsc &msc, const QString &entity, int scheduleId) {
    // The entity names both the link table and its column: "person" gives scheduleperson and
    // person_id.
    return QStringLiteral("SELECT e.id, e.name FROM %1 e JOIN %2 l ON l.%3_id = e.id "
                          "WHERE l.schedule_id = %4 ORDER BY e.name DESC")
        .arg(msc.Table(entity), msc.Table(QStringLiteral("schedule") + entity), entity)
        .arg(scheduleId);
}

ScheduleFields NormalizeSchedule(ScheduleFields fields, bool isNew) {
    // A new schedule gets 10 and 60 whatever was passed in, as does a stored one without a
    // positive duration.
    if (isNew || fields.duration <= 0) {
        fields.duration = 10;
        fields.expire = 60;
    }
    // A schedule must not expire before its duration ends: duration 90 with expire 60 becomes 90
    // and 90.
    fields.expire = qMax(fields.expire, fields.duration);
    return fields;
}

bool ScheduleAcceptable(const ScheduleFields &fields) {
    return !fields.descr.trimmed().isEmpty() && fields.duration > 0;
}

// 1 day, 2 hours and 5 minutes make 1440 + 120 + 5 = 1565.
int MinutesOf(int days, int hours, int minutes) { return days * 1440 + hours * 60 + minutes; }

DayHourMinute SplitMinutes(int minutes) {
    minutes = qMax(minutes, 0);
    // For 1565: 1565 / 1440 = 1 day, the remaining 125 / 60 = 2 hours, and 1565 % 60 = 5 minutes.
    // Negative input was raised to 0 above.
    return {minutes / 1440, minutes % 1440 / 60, minutes % 60};
}

namespace {

// timetbl is left out, so saving the fields neither checks nor overwrites what SaveTimetable
// wrote.
MscFields scheduleValues(const ScheduleFields &fields) {
    return {{QStringLiteral("descr"), fields.descr.trimmed()},
            {QStringLiteral("duration"), fields.duration},
            {QStringLiteral("expire"), fields.expire},
            {QStringLiteral("autotask"), fields.autotask ? 1 : 0}};
}

} // namespace

int SaveSchedule(TdmMsc &msc, int id, const ScheduleFields &fields, const ScheduleFields &read) {
    if (id <= 0)
        return msc.InsertWithId(QStringLiteral("schedule"), scheduleValues(fields));
    // An update that was not written gives 0, the same sign of failure for the caller as a refused
    // insert.
    return msc.UpdateIfUnchanged(QStringLiteral("schedule"), id, scheduleValues(read),
                                 scheduleValues(fields)) == RowWrite::Written
               ? id
               : 0;
}

std::optional<QString> SaveTimetable(TdmMsc &msc, int scheduleId, const QString &read,
                                     const QList<TimetableEntry> &entries) {
    const QString text = FormatTimetable(entries);
    // Checked before the write, so a timetable that is too long leaves the stored one as it was.
    if (text.size() > kMaxTimetableLength) {
        Dialogs::error(QStringLiteral("Превышение размера временной таблицы"));
        return std::nullopt;
    }
    if (msc.UpdateIfUnchanged(QStringLiteral("schedule"), scheduleId,
                              {{QStringLiteral("timetbl"), read}},
                              {{QStringLiteral("timetbl"), text}}) != RowWrite::Written)
        return std::nullopt;
    // The stored text is returned because the next save has to pass it as `read`.
    return text;
}
