#pragma once

#include <QDateTime>
#include <QList>

// PERIOD and PERTYPE of the statistics tables. A period's digits say its kind: hour yyyymmddhh,
// shift yyyymmdd + shift number, day yyyymmdd, month yyyymm, year yyyy. Shift times are hhnn
// integers whose end is the last minute of the shift; an end before the start is on the next
// day.

constexpr int kPerTypeHour = 1;
constexpr int kPerTypeDay = 1;
constexpr int kPerTypeMonth = 2;
constexpr int kPerTypeYear = 3;

qint64 HourPeriod(const QDate &day, int hour);
qint64 ShiftPeriod(const QDate &day, int shiftNumber);
int ShiftPerType(int shiftNumber); // "1" followed by the number: 12 for shift 2
qint64 DayPeriod(const QDate &day);
qint64 MonthPeriod(const QDate &day);
qint64 YearPeriod(const QDate &day);

struct PeriodRange {
    qint64 first;
    qint64 last;
};

// What the day, month and year totals sum: the shifts of a day, the days of a month, the
// months of a year.
PeriodRange ShiftsOfDay(const QDate &day);
PeriodRange DaysOfMonth(const QDate &day);
PeriodRange MonthsOfYear(const QDate &day);

// The hourly periods of a shift beginning on `day`, from its first hour to its last.
PeriodRange ShiftHourRange(const QDate &day, int timeBeg, int timeEnd);

// DTBEG at the start minute, DTEND at the end minute's 59.999 seconds, on the next day when
// that is earlier than the start.
struct ShiftMoments {
    QDateTime begin;
    QDateTime end;
};
ShiftMoments ShiftBounds(const QDate &day, int timeBeg, int timeEnd);

// The hourly rows a shift needs, from its start hour to its end hour; never more than 24.
struct HourSlot {
    qint64 period;
    QDateTime begin; // the row's DTBEG; DTEND is an hour later
};
QList<HourSlot> ShiftHourSlots(const QDate &day, int timeBeg, int timeEnd);
