/*
 * Builds the whole CSV in memory from the series' points, then hands it to the file writer in one
 * call.
 */
#include "trends/TrendCsv.h"

#include "base/CsvText.h"
#include "base/WholeFile.h"

#include <QDateTime>

QByteArray FormatTrendCsv(const std::vector<TrendCsvSeries> &series, bool valuesAreDateTimes) {
    // The cast drops any fraction of a millisecond.
    auto moment = [](double msecs) {
        return CsvDateTime(QDateTime::fromMSecsSinceEpoch(qint64(msecs)));
    };
    QByteArray out("\xEF\xBB\xBF"
                   "Серия;Время;Значение\r\n");
    for (const TrendCsvSeries &s : series) {
        const QByteArray name = CsvField(s.name).toUtf8() + ';';
        // Needs a non-null points pointer and a y for each x, since size() counts x alone. A
        // series without points adds no lines.
        for (size_t i = 0; i < s.points->size(); ++i) {
            const double y = s.points->y[i];
            out += name;
            out += moment(s.points->x[i]).toUtf8();
            out += ';';
            out += (valuesAreDateTimes ? moment(y) : CsvNumber(y)).toUtf8();
            out += "\r\n";
        }
    }
    return out;
}

void WriteTrendCsv(const QString &path, const std::vector<TrendCsvSeries> &series,
                   bool valuesAreDateTimes) {
    WriteWholeFile(path, FormatTrendCsv(series, valuesAreDateTimes));
}
