/*
 * Builds a trend from its stored definition, fills a chart kept off the screen and writes it to
 * the requested file. Parameters are settled first: navigators take the period, their values are
 * collected, the request's own values replace them, and the result is expanded into each series'
 * SQL. The chart needs its points and its layout before the axes are fitted and the export runs.
 */
#include "trends/ui/TrendHeadless.h"

#include "base/Errors.h"
#include "db/FbStatement.h"
#include "params/ParamSet.h"
#include "session/HeadlessSession.h"
#include "trends/TrendSeriesData.h"
#include "trends/TrendView.h"
#include "trends/ui/TrdNavigator.h"
#include "trends/ui/TrendChart.h"

#include <QApplication>
#include <QFileInfo>

namespace {

const QSize kPictureSize(1200, 800);

// Case does not matter and only the text after the last dot counts, so "a.b.PNG" passes, while a
// path without an extension is refused.
bool knownFormat(const QString &path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("png") || ext == QLatin1String("svg") ||
           ext == QLatin1String("pdf") || ext == QLatin1String("csv");
}

void usePeriod(TrendNavigator &navigator,
               const std::optional<std::pair<QDateTime, QDateTime>> &period) {
    if (!period) {
        navigator.online = true;
        navigator.delta = TrendNavigator::kDefaultDelta;
        return;
    }
    navigator.online = false;
    navigator.end = period->second;
    // The length is in days: 00:00 to 06:00 of one day is 21600000 ms, which gives 0.25.
    navigator.delta = double(period->first.msecsTo(period->second)) / 86400000.0;
}

} // namespace

HeadlessTrendResult RunHeadlessTrend(const HeadlessTrendRequest &request) {
    if (!knownFormat(request.output))
        throw Error(QStringLiteral("%1: the extension names no output format (.png .svg .pdf .csv)")
                        .arg(request.output));
    HeadlessSession run(request.database);
    const int id = run.findItem("TRENDS", "IDTRD", "trend", request.idtrd, request.name);
    const TrendDefinition def = ReadTrendDefinition(run.data().Query, id);

    TrendChart chart;
    chart.resize(kPictureSize);
    SetTrendFooterSink([&chart](const QString &text) { chart.setFooter(text); });
    // Declared after chart and so destroyed before it, also when an exception leaves the function:
    // the sink refers to chart and must not outlive it.
    struct SinkReset {
        ~SinkReset() { SetTrendFooterSink({}); }
    } sinkReset;

    chart.configure(def.trend);
    const bool hasDatabase = PointTrendQuery(run.data(), def.extraDb);
    const ParamSet params = BuildParamSet(id, def.trend.params, CreateTrendParamLogic);
    for (const auto &p : params)
        if (auto *navigator = dynamic_cast<TrendNavigatorParam *>(p.get()))
            usePeriod(navigator->navigator(), request.period);
    // Collected after usePeriod(), so the values carry the period just set on the navigators.
    ParamValues values = CollectParamValues(params);
    if (const auto undeclared = OverrideParamValues(values, request.params))
        throw Error(QStringLiteral("the trend declares no parameter %1").arg(*undeclared));

    HeadlessTrendResult result;
    chart.createSeries(hasDatabase ? def.trend : TTrendRec{});
    for (int i = 0; i < chart.seriesCount(); ++i) {
        TrendSeriesPoints points;
        // A failed load is counted and the loop goes on, so i stays the index of the same series
        // in the chart and in the definition.
        if (!LoadTrendSeries(run.data().QueryTrend, ExpandSqlText(values, def.trend.series[i].sql),
                             points))
            ++result.failedSeries;
        result.points += qint64(points.size());
        chart.setSeriesPoints(i, std::move(points));
    }
    result.series = chart.seriesCount();
    // Laid out as a shown window would be, offscreen.
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.show();
    QApplication::processEvents();
    chart.fitAxes();
    QApplication::processEvents();
    chart.exportTo(request.output, kPictureSize);
    return result;
}
