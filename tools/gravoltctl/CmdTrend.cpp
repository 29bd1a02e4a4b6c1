// Draws a stored trend headless, as the trend view draws it, into the file its output names.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "trends/ui/TrendHeadless.h"

#include <QTextStream>

namespace {

int runTrend(const QStringList &args) {
    QTextStream err(stderr);
    ItemArgs item;
    for (int i = 0; i < args.size(); ++i) {
        QString why;
        const ItemArg taken = TakeItemArg(args, i, item, why);
        if (taken == ItemArg::Taken)
            continue;
        err << "trend: " << (taken == ItemArg::Bad ? why : "unexpected argument " + args[i])
            << '\n';
        return 2;
    }
    if (const auto missing = FinishItemArgs(item, "a trend")) {
        err << "trend: " << *missing << '\n';
        return 2;
    }
    HeadlessTrendRequest request;
    request.database = item.database;
    request.idtrd = item.id;
    request.name = item.name;
    request.params = item.params;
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

GRAVOLTCTL_WIDGETS_COMMAND(trend, "trend",
                           "--db DBNAME [--user U --password P] (--id N | --name NAME) "
                           "[--param NAME=VALUE]... --out FILE (.png .svg .pdf .csv)",
                           runTrend);
