/*
 * Converts durations and moments to the fixed texts used by the maintenance mode, and reads the
 * stamp text back. The functions keep no state, and StampText and ParseStampText must agree on
 * character positions.
 */
#include "msc/MscTexts.h"

#include <climits>

QString FormatMinutes(int minutes) {
    // Negating INT_MIN would overflow, so it is shown as INT_MAX minutes. Otherwise −90 gives "-1ч
    // 30м".
    if (minutes < 0)
        return u'-' + FormatMinutes(minutes == INT_MIN ? INT_MAX : -minutes);
    QString text;
    // Worked through for 1530: 1530 / 1440 is 1 day, the remaining 90 / 60 is 1 hour, and 1530 %
    // 60 is 30 minutes.
    if (const int days = minutes / 1440)
        text += QStringLiteral("%1д ").arg(days);
    if (const int hours = minutes % 1440 / 60)
        text += QStringLiteral("%1ч ").arg(hours);
    if (const int rest = minutes % 60)
        text += QStringLiteral("%1м").arg(rest);
    return text;
}

QString StampText(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

std::optional<QDateTime> ParseStampText(const QString &text) {
    auto number = [&text](qsizetype at, qsizetype length, bool &ok) {
        const QString part = text.mid(at, length);
        // A text that is too short yields a shorter part and fails here. Checking the digits one
        // by one also rejects signs and blanks, which toInt would accept.
        bool digits = part.size() == length;
        for (const QChar c : part)
            digits = digits && c >= u'0' && c <= u'9';
        ok = ok && digits;
        return digits ? part.toInt() : 0;
    };
    bool ok = true;
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString DayStartText(const QDate &day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
}

QString DayEndText(const QDate &day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.999");
}
