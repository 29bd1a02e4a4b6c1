// Prepares a report definition headless and writes the export its output file names.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/Password.h"
#include "reports/engine/RenderReport.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Fills one request from the arguments and hands it to RenderReport. Missing or unknown arguments
// return 2; a password that cannot be taken or a failed rendering returns 1.
int renderReport(const QStringList &args) {
    QTextStream err(stderr);
    report::RenderRequest request;
    PasswordOption password;
    QString why;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // The password options are offered first. When take claims the argument, a text in why
        // means that it could not be used, and the run ends.
        if (password.take(args, i, why)) {
            if (!why.isEmpty()) {
                err << "render-report: " << why << '\n';
                return 1;
            }
        } else if (a == "--db" && hasValue)
            request.database.database = args[++i];
        else if (a == "--user" && hasValue)
            request.database.user = args[++i];
        else if (a == "--out" && hasValue)
            request.output = args[++i];
        else if (a == "--var" && hasValue && args[i + 1].contains('=')) {
            // Splits at the first "=" only, so the expression may contain more of them: "A=x=1"
            // gives the name "A" and the expression "x=1". Spaces are trimmed from the name, not
            // from the expression. An argument without "=" never gets here and is reported as
            // unexpected.
            const QString v = args[++i];
            request.variables.emplace_back(v.section('=', 0, 0).trimmed(), v.section('=', 1));
        } else if (!a.startsWith("--") && request.definition.isEmpty())
            request.definition = a;
        else {
            err << "render-report: unexpected argument " << a << '\n';
            return 2;
        }
    }
    // All three are checked before the database path is completed, since an empty path must be
    // seen as missing.
    if (request.definition.isEmpty() || request.database.database.isEmpty() ||
        request.output.isEmpty()) {
        err << "render-report: need DEF, --db and --out\n";
        return 2;
    }
    // Put in after the loop, so the password options may stand anywhere among the arguments.
    request.database.password = password.value();
    // A plain path is a file for the embedded engine; "host:path" names a server's database.
    if (!request.database.database.contains(':'))
        request.database.database = QFileInfo(request.database.database).absoluteFilePath();
    try {
        // The page count goes to standard output and errors go to standard error, so a calling
        // script can separate them.
        const int pages = report::RenderReport(request);
        QTextStream(stdout) << request.output << ": " << pages << " page(s)\n";
    } catch (const Error &e) {
        err << "render-report: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_GUI_COMMAND(renderReport, "render-report",
                       "DEF --db DBNAME [--user U] [--password-file FILE | --password P] "
                       "[--var NAME=EXPR]... --out FILE",
                       renderReport);
