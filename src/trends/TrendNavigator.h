#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class IniFile;

namespace fb {
class Statement;
}

// The state of a trend navigator parameter: the period shown ends at `end` and lasts `delta`
// days; on-line, the end follows the clock. Kept in the item's state file, section
// "TREND_NAVIGATOR", keys name + "_Online", "_dtEnd", "_delta".
class TrendNavigator {
  public:
    static constexpr double kDefaultDelta = 0.25; // six hours

    void readState(const IniFile &state, const QString &name, const QDateTime &now);
    void writeState(IniFile &state, const QString &name) const;

    // The period text, start + " - " + end in the FORMAT token's pattern or
    // "yyyy.mm.dd hh:nn:ss"; on-line the end first becomes `now`.
    QString value(const QDateTime &now);
    // "с  dd.mm.yyyy  hh:nn:ss     по  dd.mm.yyyy  hh:nn:ss" of the current period.
    QString footer() const;

    QDateTime start() const;
    // One period back or forward from `from` (the right edge of a zoomed chart) or the end.
    void previousPage(std::optional<QDateTime> from = std::nullopt);
    void nextPage(std::optional<QDateTime> from = std::nullopt);
    // Whole days (0 to 365) and a time of day.
    void setPeriod(int days, const QTime &timeOfDay);
    // The period's length split for the period editor.
    int periodDays() const;
    QTime periodTime() const;

    bool online = false;
    QDateTime end;
    double delta = kDefaultDelta;
    std::optional<QString> format;
};

// "select first 1 DT from arcval order by DT desc" on the read query; nullopt without rows.
// Throws Error.
std::optional<QDateTime> LastArchivedMoment(fb::Statement &query);

// Where a navigator writes the footer of the trend chart; the trend chart installs itself.
void SetTrendFooterSink(std::function<void(const QString &)> sink);
void WriteTrendFooter(const QString &text);
