/*
 * Validates what is typed into the timetable dialog and proposes the next time for its "+" button.
 * Days and times are matched whole against patterns, and a refusal quotes the complete text. Dates
 * get a second check against the calendar and the current moment, because their pattern tests just
 * for eight digits. The functions share no state, and an empty optional means acceptance in the
 * checks but "no change" for the "+" button.
 */
#include "msc/TimetableChecks.h"

#include "msc/Pcre2Pattern.h"
#include "msc/Timetable.h"

namespace {

QString refused(const QString &text) {
    return QStringLiteral("Неправильный формат: \"%1\"").arg(text);
}

// Minutes since midnight of a hmm/hhmm piece.
std::optional<int> minutesOf(QString piece) {
    // 730 becomes 0730 and yields 7 * 60 + 30 = 450.
    if (piece.size() == 3)
        piece.prepend(u'0');
    bool okH = false, okM = false;
    const int h = piece.left(2).toInt(&okH), m = piece.mid(2, 2).toInt(&okM);
    if (piece.size() != 4 || !okH || !okM || !QTime::isValid(h, m, 0))
        return std::nullopt;
    return h * 60 + m;
}

} // namespace

std::optional<QString> CheckTimetableDays(QChar kind, const QString &days) {
    // Numbers are separated by spaces alone, and these patterns admit neither an empty text nor a
    // space at either end.
    static const Pcre2Pattern weekly(R"(^(?:[1-7])(?: +[1-7])*$)");
    static const Pcre2Pattern monthly(
        R"(^(?:3[0-1]|[1-2]\d|[1-9])(?: +(?:3[0-1]|[1-2]\d|[1-9]))*$)");
    static const Pcre2Pattern dated(R"(^(?:\d{8})(?: +\d{8})*$)");
    const Pcre2Pattern *pattern = kind == u'w'   ? &weekly
                                  : kind == u'm' ? &monthly
                                  : kind == u'd' ? &dated
                                                 : nullptr;
    // A kind without a pattern, such as "e", is accepted whatever its days text.
    if (pattern && !pattern->matches(days))
        return refused(days);
    return std::nullopt;
}

QString TimetableDateIssue::message() const {
    return kind == Kind::Impossible ? QStringLiteral("Неправильный формат даты: ") + piece
                                    : QStringLiteral("Дата в прошлое? ") + piece;
}

QList<TimetableDateIssue> TimetableDateIssues(const QString &dates, const QDateTime &now) {
    QList<TimetableDateIssue> issues;
    for (const QString &piece : TimetablePieces(dates)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        // Splits by place value: 20160711 gives 2016, 7 and 11.
        const QDate date(int(n / 10000), int(n % 10000 / 100), int(n % 100));
        if (!ok || n < 0 || n > 99999999 || !date.isValid()) {
            issues << TimetableDateIssue{TimetableDateIssue::Kind::Impossible, piece};
            break;
        }
        // Compares the date's midnight, so today already counts as past once the clock has moved
        // beyond 00:00.
        if (QDateTime(date, QTime(0, 0)) < now)
            issues << TimetableDateIssue{TimetableDateIssue::Kind::Past, piece};
    }
    return issues;
}

std::optional<QString> CheckTimetableTimes(const QString &times) {
    // The hour may have one or two digits, the minutes must have two: 730 and 0730 match, 2400
    // does not.
    static const Pcre2Pattern pattern(
        R"(^(?:(?:2[0-3]|[01]?[0-9])[0-5][0-9])(?: +(?:2[0-3]|[01]?[0-9])[0-5][0-9])*$)");
    if (!pattern.matches(times))
        return refused(times);
    return std::nullopt;
}

std::optional<QString> NextTimetableTimes(const QString &memo) {
    // Line breaks are flattened in a copy; the result is appended to the memo with its own breaks
    // intact.
    QString flat = memo;
    flat.replace(QLatin1String("\r\n"), QLatin1String("  ")).replace(u'\n', QLatin1String("  "));
    const QStringList list = TimetablePieces(flat.trimmed());
    if (list.isEmpty())
        return QStringLiteral("0000");
    QList<int> minutes;
    for (const QString &piece : list) {
        const auto m = minutesOf(piece);
        if (!m)
            return std::nullopt;
        minutes << *m;
    }
    // "800 930" gives a step of 90 minutes and appends 1100; a lone "800" appends 0900.
    const int step = minutes.size() == 1 ? 60 : minutes.last() - minutes[minutes.size() - 2];
    const int next = minutes.last() + step;
    // A lone 2330 would give 1470 minutes, past the day's 1440, so nothing is proposed.
    if (step < 0 || next >= 24 * 60)
        return std::nullopt;
    return memo + QStringLiteral(" %1%2")
                      .arg(next / 60, 2, 10, QChar(u'0'))
                      .arg(next % 60, 2, 10, QChar(u'0'));
}
