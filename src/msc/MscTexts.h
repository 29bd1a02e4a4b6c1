#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Time texts of the maintenance mode.

// Durations: "1д 2ч 30м" with zero parts left out; 90 -> "1ч 30м", 1440 -> "1д ", 0 -> "".
QString FormatMinutes(int minutes);

// The stamp text of statements and hidden list cells: "yyyy.mm.dd hh:nn:ss".
QString StampText(const QDateTime &moment);

// A stamp text read by position (year 1-4, month 6-7, day 9-10, hours 12-13, minutes 15-16);
// seconds are ignored. nullopt when those places do not hold a real moment.
std::optional<QDateTime> ParseStampText(const QString &text);

// Inclusive bounds of a day filter: "yyyy-MM-dd 00:00:00.000" and "yyyy-MM-dd 23:59:59.999".
QString DayStartText(const QDate &day);
QString DayEndText(const QDate &day);
