// Draws a stored trend headless, as the trend view draws it, into the file its output names.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "trends/ui/TrendHeadless.h"

#include <QDateTime>
#include <QTextStream>

#include <optional>

namespace {

// The formats are tried in turn, and each must match the whole trimmed text. A form without a time
// gives midnight, so "--to 2024.03.05" ends the period as that day begins.
std::optional<QDateTime> parseMoment(const QString &text) {
    for (const char *format :
         {"yyyy.MM.dd hh:mm:ss", "yyyy.MM.dd hh:mm", "yyyy.MM.dd", "yyyy-MM-dd hh:mm:ss",
          "yyyy-MM-dd hh:mm", "yyyy-MM-dd", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime moment = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (moment.isValid())
            return moment;
    }
    return std::nullopt;
}

// Wrong arguments give 2 before any drawing starts, and an Error from the drawing gives 1. Series
// that fail one by one only add a warning, and the code stays 0.
int runTrend(const QStringList &args) {
    QTextStream err(stderr);
    ItemArgs item;
    std::optional<QDateTime> from, to;
    for (int i = 0; i < args.size(); ++i) {
        // A --from or --to in last place has no value, so it falls through to TakeItemArg, which
        // does not know it, and is reported as unexpected.
        if ((args[i] == "--from" || args[i] == "--to") && i + 1 < args.size()) {
            const auto moment = parseMoment(args[i + 1]);
            if (!moment) {
                err << "trend: " << args[i] << " needs a time as yyyy.mm.dd hh:nn:ss\n";
                return 2;
            }
            (args[i] == "--from" ? from : to) = moment;
            ++i;
            continue;
        }
        QString why;
        // TakeItemArg moves i only when it returns Taken, so args[i] still names the offending
        // option in the message below.
        const ItemArg taken = TakeItemArg(args, i, item, why);
        if (taken == ItemArg::Taken)
            continue;
        err << "trend: " << (taken == ItemArg::Bad ? why : "unexpected argument " + args[i])
            << '\n';
        return 2;
    }
    // This must come before the request is filled, because it also makes a plain database path
    // absolute.
    if (const auto missing = FinishItemArgs(item, "a trend")) {
        err << "trend: " << *missing << '\n';
        return 2;
    }
    // Both ends or neither: the first test lets the second read *to whenever from is set. Equal
    // times are refused too.
    if (bool(from) != bool(to) || (from && *from >= *to)) {
        err << "trend: the period needs --from and --to, the one before the other\n";
        return 2;
    }
    HeadlessTrendRequest request;
    request.database = item.database;
    request.idtrd = item.id;
    request.name = item.name;
    request.params = item.params;
    if (from)
        request.period = std::pair(*from, *to);
    request.output = item.output;
    try {
        const HeadlessTrendResult r = RunHeadlessTrend(request);
        QTextStream(stdout) << request.output << ": " << r.series << " series, " << r.points
                            << " point(s)\n";
        if (r.failedSeries > 0)
            err << "trend: " << r.failedSeries
                << " series failed; their queries are in error.log\n";
    } catch (const Error &e) {
        err << "trend: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

// Registration runs during static initialization, before main looks the name up. The widgets
// variant sets both GUI flags, so main creates a QApplication.
GRAVOLTCTL_WIDGETS_COMMAND(trend, "trend",
                           "--db DBNAME [--user U --password P] (--id N | --name NAME) "
                           "[--from TIME --to TIME] [--param NAME=VALUE]... "
                           "--out FILE (.png .svg .pdf .csv)",
                           runTrend);
