/*
 * Checks and corrects a day's shifts, whose times are numbers such as 1430 for 14:30. Calculations
 * are done in minutes of the day, and the list is treated as a ring in which the last shift
 * precedes the first.
 */
#include "shifts/ShiftChecks.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

int minuteOfDay(int hhnn) { return hhnn / 100 * 60 + hhnn % 100; }

// The remainder wraps midnight: 2359 is minute 1439, and the next is 0.
int minuteAfter(int hhnn) { return (minuteOfDay(hhnn) + 1) % kMinutesPerDay; }

int hhnnOf(int minute) { return minute / 60 * 100 + minute % 60; }

} // namespace

QString FormatShiftTime(int hhnn) {
    QString text = QString::asprintf("%.4d", hhnn);
    return text.insert(text.size() - 2, u':');
}

bool ShiftOrderOk(const QList<ShiftRow> &shifts) {
    int fallbacks = 0;
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        const ShiftRow &before = shifts[(i + shifts.size() - 1) % shifts.size()];
        // One step back is allowed, where the ring crosses midnight: starts 800, 1600, 0 fall back
        // once. Equal starts count as a step back too.
        if (minuteOfDay(before.timeBeg) >= minuteOfDay(shifts[i].timeBeg))
            ++fallbacks;
    }
    return fallbacks <= 1;
}

bool ShiftCoverageOk(const QList<ShiftRow> &shifts) {
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        const ShiftRow &before = shifts[(i + shifts.size() - 1) % shifts.size()];
        if (minuteOfDay(shifts[i].timeBeg) != minuteAfter(before.timeEnd))
            return false;
    }
    return true;
}

QList<ShiftEndCorrection> ShiftEndCorrections(const QList<ShiftRow> &shifts) {
    QList<ShiftEndCorrection> corrections;
    if (shifts.isEmpty())
        return corrections;
    // Goes backwards, ending each shift a minute before the next starts. For starts 800 and 2000
    // the last must end at 759 and the first at 1959.
    int nextStart = minuteOfDay(shifts.first().timeBeg);
    for (qsizetype i = shifts.size() - 1; i >= 0; --i) {
        const int end = (nextStart + kMinutesPerDay - 1) % kMinutesPerDay;
        if (minuteOfDay(shifts[i].timeEnd) != end)
            corrections << ShiftEndCorrection{int(i), hhnnOf(end)};
        nextStart = minuteOfDay(shifts[i].timeBeg);
    }
    return corrections;
}

QString GeneratedShiftName(int number) {
    QString name = QString::number(number) + QStringLiteral("-я смена");
    // Position 2 follows the hyphen of a one-digit number: 1 gives "1-ая смена", 3 stays "3-я
    // смена".
    if (number != 3)
        name.insert(2, QStringLiteral("а"));
    return name;
}
