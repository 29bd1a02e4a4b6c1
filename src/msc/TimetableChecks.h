#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Checks of the timetable dialog, in the order "Ок" runs them, and its "+" button.

// The days text of a kind ("w", "m" or "d"; "e" has none): the refusal message, or nothing.
std::optional<QString> CheckTimetableDays(QChar kind, const QString &days);

// Each date of a "d" days text that needs a word from the user, in order: an impossible date
// refuses the dialog (and ends the list), a date before `now` asks whether it is meant.
struct TimetableDateIssue {
    enum class Kind { Impossible, Past };
    Kind kind;
    QString piece;
    QString message() const; // "Неправильный формат даты: ..." or "Дата в прошлое? ..."
};
QList<TimetableDateIssue> TimetableDateIssues(const QString &dates, const QDateTime &now);

// The times text: the refusal message, or nothing.
std::optional<QString> CheckTimetableTimes(const QString &times);

// "+": the memo with the next time appended (" hhmm"): "0000" for an empty memo, an hour
// after a single time, else the last time plus the last step. nullopt leaves the memo as it
// is: a piece that is not a time, a negative step, or a result past 23:59.
std::optional<QString> NextTimetableTimes(const QString &memo);
