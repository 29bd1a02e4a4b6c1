#pragma once

#include "trends/TrendSeriesData.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The exact points of a trend for spreadsheets: one line per point, "series name;yyyy.mm.dd
// hh:nn:ss;value", UTF-8 with a byte-order mark, CR LF line ends, series in chart order. A
// value is written with "." and as many digits as it needs; Y values of a date-time axis are
// written as date-times. A name holding ";", a quote or a line break is quoted as spreadsheets
// read it.
struct TrendCsvSeries {
    QString name;
    const TrendSeriesPoints *points = nullptr;
};

QByteArray FormatTrendCsv(const std::vector<TrendCsvSeries> &series, bool valuesAreDateTimes);

// Throws FileError when the file cannot be written.
void WriteTrendCsv(const QString &path, const std::vector<TrendCsvSeries> &series,
                   bool valuesAreDateTimes);
