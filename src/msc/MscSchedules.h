#pragma once

#include "msc/MscList.h"
#include "msc/Timetable.h"

#include <QString>

#include <optional>

class TdmMsc;

// The schedules page without its widgets: its queries, texts and checks.

// id, descr, duration, expire, autotask, duration, expire, timetbl of the schedules not
// deleted, by description, restricted by the filters.
QString ScheduleListSql(const TdmMsc &msc, const MscFilter &reader, const MscFilter &person);
// Duration and expire as "1ч 30м", autotask as "вкл" or empty, a null timetable empty.
CellFormatter ScheduleFormatter();
// The list query with the names of the bound persons and readers, for the report.
QString ScheduleReportSql(const TdmMsc &msc, const MscFilter &reader, const MscFilter &person);
// "Cчитыватель: ... (группа). Сотрудник: ... ." as the report's info line.
QString ScheduleReportInfo(const MscFilter &reader, const QString &readerText,
                           const MscFilter &person, const QString &personText);

// The readers ("reader") or persons ("person") bound to a schedule: id, name by name descending.
QString BoundEntitiesSql(const TdmMsc &msc, const QString &entity, int scheduleId);

// The schedule dialog's values: a new schedule starts with 10 and 60 minutes; expire never
// stays below duration; "Ок" needs a description and a duration above 0.
struct ScheduleFields {
    QString descr;
    bool autotask = false;
    int duration = 10;
    int expire = 60;
};
ScheduleFields NormalizeSchedule(ScheduleFields fields, bool isNew);
bool ScheduleAcceptable(const ScheduleFields &fields);
// days × 1440 + hours × 60 + minutes, and back.
int MinutesOf(int days, int hours, int minutes);
struct DayHourMinute {
    int days, hours, minutes;
};
DayHourMinute SplitMinutes(int minutes);

// Inserts (id 0) or updates a schedule's description, duration, expire and autotask, the
// latter only while the schedule still holds `read`; the id, or 0 when the database refused or
// the schedule was changed or deleted meanwhile (the user told why).
int SaveSchedule(TdmMsc &msc, int id, const ScheduleFields &fields,
                 const ScheduleFields &read = {});

// Writes a schedule's timetable built from its entries, only while the schedule still holds the
// timetable `read`; the text written, or nothing when it is longer than 1000 characters
// ("Превышение размера временной таблицы" shown), the schedule was changed or deleted meanwhile
// or the update failed (the user told why).
std::optional<QString> SaveTimetable(TdmMsc &msc, int scheduleId, const QString &read,
                                     const QList<TimetableEntry> &entries);
