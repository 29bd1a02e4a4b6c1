// Prepares a stored report headless, as a scheduled job does, and writes the file its output
// names.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "reports/HeadlessReport.h"

#include <QTextStream>

namespace {

// Collects the shared item options and its own --var, then copies both into one request. Argument
// mistakes return 2, errors while preparing the report return 1.
int runReport(const QStringList &args) {
    QTextStream err(stderr);
    ItemArgs item;
    HeadlessReportRequest request;
    for (int i = 0; i < args.size(); ++i) {
        QString why;
        // The shared options are tried first. TakeItemArg has three answers: taken, bad with the
        // reason in why, or not one of its own, which leaves the argument to the code below.
        const ItemArg taken = TakeItemArg(args, i, item, why);
        if (taken == ItemArg::Taken)
            continue;
        if (taken == ItemArg::Bad) {
            err << "report: " << why << '\n';
            return 2;
        }
        const QString &a = args[i];
        // The assignment is parsed before i moves on, so a malformed one is reported as an
        // unexpected --var and is never dereferenced empty.
        if (a == "--var" && i + 1 < args.size() && ParseAssignment(args[i + 1])) {
            request.variables << *ParseAssignment(args[++i]);
        } else {
            err << "report: unexpected argument " << a << '\n';
            return 2;
        }
    }
    // Checks that cover several options can only run once all have been read. An empty result
    // means that the request can be filled.
    if (const auto missing = FinishItemArgs(item, "a report")) {
        err << "report: " << *missing << '\n';
        return 2;
    }
    // Copied only after the checks have passed, so the request never carries half-read arguments.
    request.database = item.database;
    request.idrep = item.id;
    request.name = item.name;
    request.params = item.params;
    request.output = item.output;
    try {
        const int pages = RunHeadlessReport(request);
        QTextStream(stdout) << request.output << ": " << pages << " page(s)\n";
    } catch (const Error &e) {
        err << "report: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_GUI_COMMAND(report, "report",
                       "--db DBNAME [--user U --password P] (--id N | --name NAME) "
                       "[--param NAME=VALUE]... [--var NAME=EXPR]... --out FILE",
                       runReport);
