/*
 * Turns dates, shift numbers and hhnn times into the period numbers, ranges and moments the
 * statistics tables are keyed by. Everything is built on the decimal form of the date, so a range
 * of shorter periods is a plain numeric interval. Shifts that pass midnight are handled by moving
 * their end to the next day.
 */
#include "input/StatPeriods.h"

namespace {

// 5 March 2024 gives 20240305.
qint64 ymd(const QDate &day) { return qint64(day.year()) * 10000 + day.month() * 100 + day.day(); }

// 1559 gives 15 × 60 + 59 = 959 minutes.
int minutesOf(int hhnn) { return hhnn / 100 * 60 + hhnn % 100; }

// The day the shift's end falls on.
QDate endDay(const QDate &day, int timeBeg, int timeEnd) {
    return timeEnd < timeBeg ? day.addDays(1) : day;
}

} // namespace

qint64 HourPeriod(const QDate &day, int hour) { return ymd(day) * 100 + hour; }

qint64 ShiftPeriod(const QDate &day, int shiftNumber) {
    // The number is appended as text: shift 2 of 5 March 2024 is 202403052. ShiftsOfDay spans the
    // one-digit numbers 0 to 9.
    return QString::number(ymd(day)).append(QString::number(shiftNumber)).toLongLong();
}

int ShiftPerType(int shiftNumber) { return QString::number(shiftNumber).prepend(u'1').toInt(); }

qint64 DayPeriod(const QDate &day) { return ymd(day); }
qint64 MonthPeriod(const QDate &day) { return qint64(day.year()) * 100 + day.month(); }
qint64 YearPeriod(const QDate &day) { return day.year(); }

PeriodRange ShiftsOfDay(const QDate &day) { return {ymd(day) * 10, ymd(day) * 10 + 9}; }
PeriodRange DaysOfMonth(const QDate &day) {
    // 31 is just an upper bound; in shorter months the surplus numbers match no day.
    return {MonthPeriod(day) * 100 + 1, MonthPeriod(day) * 100 + 31};
}
PeriodRange MonthsOfYear(const QDate &day) {
    return {YearPeriod(day) * 100 + 1, YearPeriod(day) * 100 + 12};
}

PeriodRange ShiftHourRange(const QDate &day, int timeBeg, int timeEnd) {
    return {HourPeriod(day, timeBeg / 100),
            HourPeriod(endDay(day, timeBeg, timeEnd), timeEnd / 100)};
}

ShiftMoments ShiftBounds(const QDate &day, int timeBeg, int timeEnd) {
    const QDateTime midnight(day, QTime(0, 0));
    const QDateTime begin = midnight.addSecs(qint64(minutesOf(timeBeg)) * 60);
    QDateTime end = midnight.addMSecs((qint64(minutesOf(timeEnd)) * 60 + 59) * 1000 + 999);
    // For 2000 to 0759 the end first lands on the morning of the starting day and is moved a day
    // on.
    if (end < begin)
        end = end.addDays(1);
    return {begin, end};
}

QList<HourSlot> ShiftHourSlots(const QDate &day, int timeBeg, int timeEnd) {
    const QDate lastDay = endDay(day, timeBeg, timeEnd);
    const int lastHour = timeEnd / 100;
    QList<HourSlot> hours;
    QDate d = day;
    for (int h = timeBeg / 100; hours.size() < 24; ++h) {
        if (h > 23) {
            h = 0;
            d = d.addDays(1);
        }
        hours << HourSlot{HourPeriod(d, h), QDateTime(d, QTime(h, 0))};
        // The date test matters when both hours are equal: 0830 to 0829 must not stop at its first
        // slot, and runs on to the limit of 24, from 08:00 to 07:00 the next day.
        if (h == lastHour && d >= lastDay)
            break;
    }
    return hours;
}
