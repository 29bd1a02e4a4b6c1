/*
 * Runs the SQL of each series and turns its rows into sorted points with bounds. readX and readY
 * choose the conversion by the value's type and throw Error for what they cannot read.
 * LoadTrendSeries catches that, logs it and leaves the series empty, so LoadTrendData carries on
 * with the next one. Rows are appended in query order, and finish() has to run after the last one
 * before the bounds or any binary search over x can be relied on.
 */
#include "trends/TrendSeriesData.h"

#include "base/DelphiFormat.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/FbStatement.h"
#include "db/FbTransaction.h"
#include "db/TransactionScope.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace {

const QDate kDelphiEpoch(1899, 12, 30);

double msecs(const QDate &date, const QTime &time) {
    // A QDateTime built without a zone is in local time.
    return double(QDateTime(date, time).toMSecsSinceEpoch());
}

// A text in the platform's date format (dd.mm.yyyy, with or without the time), or the
// ISO-like text Firebird gives for a timestamp cast to text.
std::optional<double> textMoment(const QString &text) {
    for (const char *pattern : {"dd.mm.yyyy hh:nn:ss", "dd.mm.yyyy hh:nn", "dd.mm.yyyy"})
        if (const auto dt = ParseDateTime(QLatin1String(pattern), text.trimmed()))
            return double(dt->toMSecsSinceEpoch());
    // Reached when none of the dotted patterns fits.
    const QDateTime iso = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (iso.isValid())
        return double(iso.toMSecsSinceEpoch());
    return std::nullopt;
}

double readX(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return double(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QDate:
        return msecs(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time without a date is placed on day zero, 30 December 1899.
        return msecs(kDelphiEpoch, v.toTime());
    case QMetaType::QString:
        if (const auto m = textMoment(v.toString()))
            return *m;
        throw Error(QStringLiteral("\"%1\" is not a valid date and time").arg(v.toString()));
    default:
        // A null value of none of the types above reads as day zero at 00:00.
        if (v.isNull())
            return msecs(kDelphiEpoch, QTime(0, 0));
        throw Error(QStringLiteral("the first column must be a date or time, not %1")
                        .arg(QString::fromLatin1(v.typeName())));
    }
}

double readY(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toDouble();
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        // Dates in the value column use the same milliseconds as X, which is what a date-time Y
        // axis needs.
        return readX(v);
    case QMetaType::QString:
        if (const auto f = ParseFloat(v.toString()))
            return *f;
        throw Error(QStringLiteral("\"%1\" is not a valid floating point value").arg(v.toString()));
    default:
        if (v.isNull())
            return 0;
        throw Error(QStringLiteral("the second column must be a number, not %1")
                        .arg(QString::fromLatin1(v.typeName())));
    }
}

} // namespace

double DelphiDaysToMSecs(double days) {
    // Each day counts as 24 hours: 1.5 adds 129600000 to day zero.
    return msecs(kDelphiEpoch, QTime(0, 0)) + days * 86400000.0;
}

void TrendSeriesPoints::clear() {
    x.clear();
    y.clear();
    xMin = xMax = yMin = yMax = 0;
}

void TrendSeriesPoints::finish() {
    // Rows that already arrive in order skip the sort and its copies.
    if (!std::is_sorted(x.begin(), x.end())) {
        std::vector<size_t> order(x.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // Sorts indices rather than values so that x and y move together: x of 3, 1, 2 gives the
        // order 1, 2, 0.
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return x[a] < x[b]; });
        std::vector<double> sx(x.size()), sy(y.size());
        for (size_t i = 0; i < order.size(); ++i) {
            sx[i] = x[order[i]];
            sy[i] = y[order[i]];
        }
        x.swap(sx);
        y.swap(sy);
    }
    // front() and the dereferenced minimum need at least one point; the bounds stay as clear()
    // left them.
    if (x.empty())
        return;
    xMin = x.front();
    xMax = x.back();
    const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
    yMin = *lo;
    yMax = *hi;
}

QString TrendSeriesErrorText(const QString &sql, const QString &message) {
    return QStringLiteral("Error on CREATE dot CHART:\r\ndm.QueryTrend.SQL.Text:") + sql +
           QStringLiteral("\r\n\r\nMessage: ") + message;
}

bool LoadTrendSeries(fb::Statement &query, const QString &sql, TrendSeriesPoints &points,
                     const std::function<bool()> &keepGoing) {
    constexpr size_t RowsBetweenAsks = 256;
    points.clear();
    try {
        fb::TransactionScope scope(query.transaction());
        query.prepare(sql);
        query.execute();
        if (query.columnCount() < 2)
            throw Error(QStringLiteral("the query must return two columns: time and value"));
        while (query.fetch()) {
            // Asks on the first fetched row and then after every 256 stored points, so a slow
            // callback costs little per row.
            if (keepGoing && points.size() % RowsBetweenAsks == 0 && !keepGoing()) {
                query.close();
                points.clear();
                // This type is not an Error, so the handler below does not catch it and nothing is
                // logged; that is why the query is closed and the points are cleared here first.
                throw TrendLoadStopped(); // the scope rolls the read back
            }
            points.x.push_back(readX(query.value(0)));
            points.y.push_back(readY(query.value(1)));
        }
        scope.commit();
    } catch (const Error &e) {
        // The scope was declared inside the try block, so it has already ended when this runs. A
        // statement that failed to prepare has no cursor to close.
        if (query.isPrepared() && query.isOpen())
            query.close();
        // Also drops an x whose y could not be read, which would leave the two vectors unequal in
        // length.
        points.clear();
        LogError(TrendSeriesErrorText(sql, e.text()));
        return false;
    }
    points.finish();
    return true;
}

std::vector<TrendSeriesPoints> LoadTrendData(fb::Statement &query, const TTrendRec &trend,
                                             const ParamValues &values) {
    std::vector<TrendSeriesPoints> data(size_t(trend.series.size()));
    // The result is ignored on purpose of position: data[i] belongs to series[i] even when that
    // series failed and is empty.
    for (qsizetype i = 0; i < trend.series.size(); ++i)
        LoadTrendSeries(query, ExpandSqlText(values, trend.series[i].sql), data[size_t(i)]);
    return data;
}
