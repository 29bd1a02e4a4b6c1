#pragma once

#include "sqltext/ExpandSql.h"
#include "trends/TrendRec.h"

#include <QString>

#include <functional>
#include <vector>

namespace fb {
class Statement;
}

// The points of one series as its query gave them, kept exactly (for the tooltip and CSV)
// and ordered by X as the chart orders them; rows with equal X keep their query order.
// Date-time values are milliseconds since the epoch in local time.
struct TrendSeriesPoints {
    std::vector<double> x;
    std::vector<double> y;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0; // meaningful when not empty

    bool empty() const { return x.empty(); }
    size_t size() const { return x.size(); }
    void clear();
    // Orders the points by X (stable) and computes the bounds.
    void finish();
};

// Runs a series' SQL on the query's own transaction: one point per row, X = column 1 read as
// a date-time, Y = column 2 read as a number (a NULL reads as 0 in both). Any failure (the
// statement, a first column that is no date-time, a second that is no number, fewer than two
// columns) rolls back, writes one error.log line (TrendSeriesErrorText) and leaves the points
// empty; returns false then.
// keepGoing, when given, is asked between rows; its false rolls the read back, leaves the points
// empty and throws TrendLoadStopped (no error.log line: the user stopped it).
bool LoadTrendSeries(fb::Statement &query, const QString &sql, TrendSeriesPoints &points,
                     const std::function<bool()> &keepGoing = {});

struct TrendLoadStopped {};

// The error.log line of a series that failed.
QString TrendSeriesErrorText(const QString &sql, const QString &message);

// Every series of the trend, in order, its SQL expanded with the parameter values.
std::vector<TrendSeriesPoints> LoadTrendData(fb::Statement &query, const TTrendRec &trend,
                                             const ParamValues &values);

// A date-time stored as the plant's older programs count it (days since 30 December 1899, where
// a NULL date and a time without date land) in milliseconds since the epoch, local time.
double DelphiDaysToMSecs(double days);
