/*
 * Keeps a trend's period as an end and a length, and derives the start, the texts and the
 * neighbouring pages from them. In on-line mode value() is what moves the end to the clock;
 * start() and footer() use the end as it stands, so call value() first. The footer text reaches
 * the chart through one sink shared by the whole program, and setting a new sink replaces the old
 * one.
 */
#include "trends/TrendNavigator.h"

#include "base/DelphiFormat.h"
#include "base/IniFile.h"
#include "db/FbStatement.h"
#include "db/ReadQuery.h"

#include <cmath>

namespace {

const QString kSection = QStringLiteral("TREND_NAVIGATOR");
constexpr qint64 kMSecsPerDay = 86400000;

QDateTime shifted(const QDateTime &moment, double days) {
    // Rounds to whole milliseconds, so 0.25 days moves the moment by exactly 21600000.
    return moment.addMSecs(qint64(std::llround(days * double(kMSecsPerDay))));
}

std::function<void(const QString &)> &footerSink() {
    // Built on the first call, so a sink can be installed whatever order other static objects are
    // initialised in.
    static std::function<void(const QString &)> sink;
    return sink;
}

} // namespace

void TrendNavigator::readState(const IniFile &state, const QString &name, const QDateTime &now) {
    online = state.readBool(kSection, name + QStringLiteral("_Online"), false);
    end = state.readDateTime(kSection, name + QStringLiteral("_dtEnd"), now);
    delta = state.readFloat(kSection, name + QStringLiteral("_delta"), kDefaultDelta);
    // Written as a negation so that NaN, which fails every comparison, also falls back to the
    // default.
    if (!(delta >= 0))
        delta = kDefaultDelta;
}

void TrendNavigator::writeState(IniFile &state, const QString &name) const {
    state.writeBool(kSection, name + QStringLiteral("_Online"), online);
    state.writeDateTime(kSection, name + QStringLiteral("_dtEnd"), end);
    state.writeFloat(kSection, name + QStringLiteral("_delta"), delta);
}

QDateTime TrendNavigator::start() const { return shifted(end, -delta); }

QString TrendNavigator::value(const QDateTime &now) {
    if (online)
        end = now;
    const QString pattern = format.value_or(QStringLiteral("yyyy.mm.dd hh:nn:ss"));
    return FormatDateTime(pattern, start()) + QStringLiteral(" - ") + FormatDateTime(pattern, end);
}

QString TrendNavigator::footer() const {
    // The older program's pattern wrote "yyyyy", which its formatter read as a four-digit year.
    return QStringLiteral("с  ") + FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn:ss"), start()) +
           QStringLiteral("     по  ") +
           FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn:ss"), end);
}

void TrendNavigator::previousPage(std::optional<QDateTime> from) {
    // Leaves online as it is: while that is set, the next value() puts the end back to now.
    end = shifted(from.value_or(end), -delta);
}

void TrendNavigator::nextPage(std::optional<QDateTime> from) {
    end = shifted(from.value_or(end), delta);
}

void TrendNavigator::setPeriod(int days, const QTime &timeOfDay) {
    // The time of day becomes the fraction: 1 day and 06:00 give 1.25.
    delta = qBound(0, days, 365) + double(timeOfDay.msecsSinceStartOfDay()) / double(kMSecsPerDay);
}

int TrendNavigator::periodDays() const { return int(std::floor(delta)); }

QTime TrendNavigator::periodTime() const {
    const double fraction = delta - std::floor(delta);
    // Rounding can reach 86400000, which is no valid time of day; the remainder turns it into
    // 00:00.
    return QTime::fromMSecsSinceStartOfDay(
        int(std::llround(fraction * double(kMSecsPerDay)) % kMSecsPerDay));
}

std::optional<QDateTime> LastArchivedMoment(fb::Statement &query) {
    std::optional<QDateTime> last;
    ReadQuery(query, QStringLiteral("select first 1 DT from arcval order by DT desc"),
              [&last](fb::Statement &q) { last = q.value(0).toDateTime(); });
    return last;
}

void SetTrendFooterSink(std::function<void(const QString &)> sink) {
    footerSink() = std::move(sink);
}

void WriteTrendFooter(const QString &text) {
    // Without a sink the text is dropped.
    if (footerSink())
        footerSink()(text);
}
