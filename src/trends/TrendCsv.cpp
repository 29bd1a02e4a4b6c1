#include "trends/TrendCsv.h"

#include "base/DelphiFormat.h"
#include "base/WholeFile.h"

#include <QDateTime>

namespace {

QString csvField(const QString &text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray FormatTrendCsv(const std::vector<TrendCsvSeries> &series, bool valuesAreDateTimes) {
    const DateTimeFormat moment(QStringLiteral("yyyy.mm.dd hh:nn:ss"));
    auto momentText = [&moment](double msecs) {
        return moment.format(QDateTime::fromMSecsSinceEpoch(qint64(msecs)));
    };
    QByteArray out("\xEF\xBB\xBF");
    for (const TrendCsvSeries &s : series) {
        const QByteArray name = csvField(s.name).toUtf8() + ';';
        for (size_t i = 0; i < s.points->size(); ++i) {
            const double y = s.points->y[i];
            out += name;
            out += momentText(s.points->x[i]).toUtf8();
            out += ';';
            out += (valuesAreDateTimes ? momentText(y) : FormatFloat(y)).toUtf8();
            out += "\r\n";
        }
    }
    return out;
}

void WriteTrendCsv(const QString &path, const std::vector<TrendCsvSeries> &series,
                   bool valuesAreDateTimes) {
    WriteWholeFile(path, FormatTrendCsv(series, valuesAreDateTimes));
}
