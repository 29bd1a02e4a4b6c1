#include "trends/TrendTimeTicks.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr qint64 Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;

// Steps that divide the next larger unit, so that ticks meet whole minutes, hours and days.
constexpr qint64 Steps[] = {Second,      2 * Second,  5 * Second, 10 * Second, 15 * Second,
                            30 * Second, Minute,      2 * Minute, 5 * Minute,  10 * Minute,
                            15 * Minute, 30 * Minute, Hour,       2 * Hour,    3 * Hour,
                            6 * Hour,    12 * Hour,   Day,        2 * Day,     7 * Day};
// Beyond a week: whole months, quarters, half years and years from the first of a month.
constexpr int MonthSteps[] = {1, 3, 6, 12};
constexpr double MeanMonth = 30.44 * double(Day);

QString labelFormat(qint64 step, double span) {
    if (step >= Day)
        return QStringLiteral("dd.MM.yyyy");
    const bool withDate = span > double(Day);
    const QString time = step % Minute != 0 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    return withDate ? QStringLiteral("dd.MM ") + time : time;
}

void addTick(std::vector<TimeTick> &ticks, const QDate &date, const QString &format) {
    const QDateTime start = date.startOfDay();
    ticks.push_back({double(start.toMSecsSinceEpoch()), start.toString(format)});
}

// The first local midnight at or after t.
QDate firstWholeDay(double t) {
    QDate date = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(t))).date();
    if (double(date.startOfDay().toMSecsSinceEpoch()) < t)
        date = date.addDays(1);
    return date;
}

void clockTicks(std::vector<TimeTick> &ticks, double from, double to, qint64 step) {
    const QString format = labelFormat(step, to - from);
    // Counted from the local midnight, so that the clock shows round times.
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(from))).date();
    const double midnight = double(day.startOfDay().toMSecsSinceEpoch());
    for (double t = midnight + std::ceil((from - midnight) / double(step)) * double(step); t <= to;
         t += double(step))
        ticks.push_back({t, QDateTime::fromMSecsSinceEpoch(qint64(t)).toString(format)});
}

void dayTicks(std::vector<TimeTick> &ticks, double from, double to, qint64 step) {
    const qint64 days = step / Day;
    QDate date = firstWholeDay(from);
    // Weeks start where the day count divides them, so that paging keeps the same days.
    date = date.addDays((days - date.toJulianDay() % days) % days);
    for (; double(date.startOfDay().toMSecsSinceEpoch()) <= to; date = date.addDays(days))
        addTick(ticks, date, QStringLiteral("dd.MM.yyyy"));
}

void monthTicks(std::vector<TimeTick> &ticks, double from, double to, int months) {
    const QDate first = firstWholeDay(from);
    QDate date(first.year(), first.month(), 1);
    if (date < first)
        date = date.addMonths(1);
    const int index = date.year() * 12 + date.month() - 1;
    date = date.addMonths((months - index % months) % months);
    const QString format = months >= 12 ? QStringLiteral("yyyy") : QStringLiteral("MM.yyyy");
    for (; double(date.startOfDay().toMSecsSinceEpoch()) <= to; date = date.addMonths(months))
        addTick(ticks, date, format);
}

} // namespace

std::vector<TimeTick> RoundTimeTicks(double from, double to, int wanted) {
    std::vector<TimeTick> ticks;
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to) || wanted < 1)
        return ticks;
    const double span = to - from;
    for (const qint64 step : Steps)
        if (span / double(step) <= wanted) {
            if (step < Day)
                clockTicks(ticks, from, to, step);
            else
                dayTicks(ticks, from, to, step);
            return ticks;
        }
    int months = 0;
    for (const int m : MonthSteps)
        if (span / (m * MeanMonth) <= wanted) {
            months = m;
            break;
        }
    if (months == 0) // whole years, as many as keep the count
        months = 12 * int(std::ceil(span / (12 * MeanMonth) / wanted));
    monthTicks(ticks, from, to, months);
    return ticks;
}
