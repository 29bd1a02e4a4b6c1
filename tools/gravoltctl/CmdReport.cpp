// Prepares a stored report headless, as a scheduled job does, and writes the file its output
// names.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "reports/HeadlessReport.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// "NAME=VALUE" split at the first "="; nullopt without one or without a name.
std::optional<QPair<QString, QString>> assignment(const QString &text) {
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return QPair<QString, QString>(text.left(eq).trimmed(), text.mid(eq + 1));
}

int runReport(const QStringList &args) {
    QTextStream err(stderr);
    HeadlessReportRequest request;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--db" && hasValue)
            request.database.database = args[++i];
        else if (a == "--user" && hasValue)
            request.database.user = args[++i];
        else if (a == "--password" && hasValue)
            request.database.password = args[++i];
        else if (a == "--out" && hasValue)
            request.output = args[++i];
        else if (a == "--id" && hasValue) {
            bool ok = false;
            request.idrep = args[++i].toInt(&ok);
            if (!ok || request.idrep <= 0) {
                err << "report: --id needs a report number\n";
                return 2;
            }
        } else if (a == "--name" && hasValue)
            request.name = args[++i];
        else if ((a == "--param" || a == "--var") && hasValue && assignment(args[i + 1])) {
            (a == "--param" ? request.params : request.variables) << *assignment(args[++i]);
        } else {
            err << "report: unexpected argument " << a << '\n';
            return 2;
        }
    }
    if (request.database.database.isEmpty() || request.output.isEmpty() ||
        (request.idrep == 0) == request.name.isEmpty()) {
        err << "report: need --db, one of --id and --name, and --out\n";
        return 2;
    }
    // A plain path is a file for the embedded engine; "host:path" names a server's database.
    if (!request.database.database.contains(':'))
        request.database.database = QFileInfo(request.database.database).absoluteFilePath();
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
