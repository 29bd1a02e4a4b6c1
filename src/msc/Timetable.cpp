/*
 * Turns timetable text into entries and finds the next due time. A pattern splits the text into
 * kind, days and times, then the pieces are converted to numbers, dates and clock times. The
 * search for a due time works on these converted lists, while formatting writes the original texts
 * back. Nothing is kept between calls except the compiled patterns.
 */
#include "msc/Timetable.h"

#include "msc/Pcre2Pattern.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The days and times groups take digits and blanks only, so a match stops at ";" or any other
// character.
const Pcre2Pattern &entryPattern() {
    static const Pcre2Pattern pattern(R"((e|w|m|d)\s*([\d\s]*)\/\s*([\d\s]*))");
    return pattern;
}

std::optional<int> readNumber(const QString &piece) {
    bool ok = false;
    const int n = piece.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QDate> readDate(const QString &piece) {
    // The fixed slices need exactly eight characters: 20160711 gives 2016, 07 and 11, while
    // 20160230 is refused as no real date.
    if (piece.size() != 8)
        return std::nullopt;
    const auto y = readNumber(piece.left(4)), m = readNumber(piece.mid(4, 2)),
               d = readNumber(piece.mid(6, 2));
    if (!y || !m || !d || !QDate::isValid(*y, *m, *d))
        return std::nullopt;
    return QDate(*y, *m, *d);
}

std::optional<QTime> readTime(QString piece) {
    // Padding lets both forms share the slices: 730 becomes 0730, then 07:30.
    if (piece.size() == 3)
        piece.prepend(u'0');
    if (piece.size() != 4)
        return std::nullopt;
    const auto h = readNumber(piece.left(2)), m = readNumber(piece.mid(2, 2));
    if (!h || !m || !QTime::isValid(*h, *m, 0))
        return std::nullopt;
    return QTime(*h, *m);
}

// Reads every piece of `text` into `out`; false at the first piece that cannot be read.
template <typename T, typename Read> bool readAll(const QString &text, QList<T> &out, Read read) {
    // Values read before a bad piece stay in `out`; ParseTimetable relies on this to keep a partly
    // read entry.
    for (const QString &piece : TimetablePieces(text)) {
        const auto value = read(piece);
        if (!value)
            return false;
        out << *value;
    }
    return true;
}

} // namespace

QList<TimetableEntry> MatchTimetable(const QString &text) {
    QList<TimetableEntry> entries;
    for (const QStringList &groups : entryPattern().findAll(text.trimmed())) {
        TimetableEntry e;
        e.kind = groups.value(0).at(0);
        e.daysText = groups.value(1);
        e.timesText = groups.value(2);
        entries << e;
    }
    return entries;
}

QList<TimetableEntry> ParseTimetable(const QString &text) {
    QList<TimetableEntry> entries;
    for (TimetableEntry e : MatchTimetable(text)) {
        bool ok = true;
        // Digits before the slash of an "e" entry stay in daysText and are not read.
        if (e.kind == u'w' || e.kind == u'm')
            ok = readAll(e.daysText, e.days, readNumber);
        else if (e.kind == u'd')
            ok = readAll(e.daysText, e.dates, readDate);
        // After an unreadable day the times are not read, so that entry has no times and yields no
        // due time.
        ok = ok && readAll(e.timesText, e.times, readTime);
        // Appended before the break: "e /800 2500;w 1/900;" keeps the "e" entry with 08:00 and
        // drops the "w" entry.
        entries << e;
        if (!ok)
            break;
    }
    return entries;
}

QDateTime NextOccurrence(const QString &text, const QDateTime &from) {
    return NextOccurrence(ParseTimetable(text), from);
}

QDateTime NextOccurrence(const QList<TimetableEntry> &entries, const QDateTime &from) {
    // Wall-clock arithmetic: a due time is a date and a time of day, whatever the time zone.
    const QDateTime start(from.date(), from.time(), Qt::UTC);
    // Serves as both the search limit and the answer when nothing is due.
    QDateTime best = start.addDays(36500);
    const QDate today = start.date();
    for (const TimetableEntry &e : entries) {
        auto test = [&](const QDate &day) {
            for (const QTime &t : e.times) {
                const QDateTime c(day, t, Qt::UTC);
                // Strictly later than the start, or repeated calls from the last result would
                // never advance.
                if (c.isValid() && c > start && c < best)
                    best = c;
            }
        };
        if (e.kind == u'e') {
            // Today's times may all have passed; tomorrow's are all later than the start.
            test(today);
            test(today.addDays(1));
        } else if (e.kind == u'w') {
            // The Sunday before this week's Monday, so adding k lands on weekday k. From Wednesday
            // 13 July 2016 it is 10 July; k = 1 gives 11 July, already past, and the second test
            // gives 18 July.
            const QDate sunday = today.addDays(-today.dayOfWeek());
            for (int k : e.days) {
                test(sunday.addDays(k));
                test(sunday.addDays(qint64(k) + 7));
            }
        } else if (e.kind == u'm') {
            // A day past the month's end falls into the next month: 31 in June is 1 July.
            const QDate lastOfPrevious = today.addDays(-today.day());
            for (int k : e.days) {
                test(lastOfPrevious.addDays(k));
                // Adding this month's length reaches day k of the next month: on 20 June with k =
                // 5, 5 June has passed and 31 May + 30 + 5 is 5 July.
                test(lastOfPrevious.addDays(qint64(today.daysInMonth()) + k));
            }
        } else {
            for (const QDate &d : e.dates)
                test(d);
        }
    }
    return QDateTime(best.date(), best.time(), from.timeSpec());
}

QString TimetableKindName(QChar kind) {
    switch (kind.unicode()) {
    case 'e':
        return QStringLiteral("Ежедневно");
    case 'w':
        return QStringLiteral("Еженедельно");
    case 'm':
        return QStringLiteral("Ежемесячно");
    case 'd':
        return QStringLiteral("По датам");
    }
    return {};
}

// Built from the texts as written, so changes to days, dates or times alone do not show here.
QString FormatTimetable(const QList<TimetableEntry> &entries) {
    QString text;
    for (const TimetableEntry &e : entries)
        text += e.kind + QStringLiteral(" ") + e.daysText + u'/' + e.timesText + u';';
    return text;
}

QStringList TimetablePieces(const QString &text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}
