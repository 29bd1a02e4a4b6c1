#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The maintenance timetable: entries "kind days/times;" with nothing between them, e.g.
// "w 1 2 3 4 5/800 1700;e /1200;d 20160711/730;". Kinds: e every day, w weekdays 1 (Monday)
// to 7, m days of the month 1 to 31, d dates yyyymmdd. Times are hmm or hhmm.
struct TimetableEntry {
    QChar kind;
    QString daysText;   // as written
    QString timesText;  // as written
    QList<int> days;    // w, m
    QList<QDate> dates; // d
    QList<QTime> times;
};

constexpr int kMaxTimetableLength = 1000;

// The entries as written (kind and texts only), one per match over the trimmed text; what
// lies between matches is skipped. This is what the schedules page lists.
QList<TimetableEntry> MatchTimetable(const QString &text);

// The entries with their days, dates and times read. The first piece that cannot be read ends
// the parse; what was read before it, including the entry being read, stays.
QList<TimetableEntry> ParseTimetable(const QString &text);

// The earliest due time strictly after `from`, or `from` + 36500 days when there is none.
// Repeated calls from the previous result walk through the due times in order.
QDateTime NextOccurrence(const QString &text, const QDateTime &from);
// The same over entries read once, for walking a long period.
QDateTime NextOccurrence(const QList<TimetableEntry> &entries, const QDateTime &from);

// The name the schedules page shows for a kind: "Ежедневно", "Еженедельно", ...
QString TimetableKindName(QChar kind);

// The blank-separated pieces of a timetable's days or times.
QStringList TimetablePieces(const QString &text);

// The stored text of entries: kind + " " + days + "/" + times + ";" each.
QString FormatTimetable(const QList<TimetableEntry> &entries);
