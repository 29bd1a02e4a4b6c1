/*
 * Turns an administration command's arguments into one DbCommandArgs in a single pass, then
 * settles the password and the database path once all options are known. The first bad argument
 * ends the parse with a message and nullopt.
 */
#include "gravoltctl/DbArgs.h"

#include "gravoltctl/Password.h"

#include <QFileInfo>
#include <QTextStream>

std::optional<DbCommandArgs> ParseDbCommandArgs(const char *command, const char *usage,
                                                const QStringList &args,
                                                const QStringList &allowed) {
    QTextStream err(stderr);
    auto fail = [&](const QString &why) -> std::optional<DbCommandArgs> {
        err << command << ": " << why << "\nusage: gravoltctl " << command << ' ' << usage << '\n';
        return std::nullopt;
    };
    DbCommandArgs result;
    PasswordOption password;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        QString why;
        // Password options are tried before the allowed list, so a command need not name them
        // there. A taken option can still have failed, which shows only in why.
        if (password.take(args, i, why)) {
            if (!why.isEmpty())
                return fail(why);
        } else if (a.startsWith("--") && (!allowed.contains(a) || !hasValue)) {
            return fail("unexpected argument " + a);
        } else if (a == "--db") {
            result.database.database = args[++i];
        } else if (a == "--user") {
            result.database.user = args[++i];
        } else if (a == "--id") {
            bool ok = false;
            result.id = args[++i].toInt(&ok);
            // Zero is refused because NamesOneItem reads id 0 as "no --id given".
            if (!ok || result.id <= 0)
                return fail("--id needs a positive number");
        } else if (a == "--name") {
            result.name = args[++i];
        } else if (a == "--out") {
            result.out = args[++i];
        } else if (a == "--home") {
            result.home = args[++i];
        } else {
            result.plain << a;
        }
    }
    if (result.database.database.isEmpty())
        return fail("need --db");
    // With neither source set, the password in ConnectParams keeps its default.
    if (password.given || qEnvironmentVariableIsSet("ISC_PASSWORD"))
        result.database.password = password.value();
    // A relative path is resolved against the current directory; a colon marks "host:path", which
    // is left as typed.
    if (!result.database.database.contains(':'))
        result.database.database = QFileInfo(result.database.database).absoluteFilePath();
    return result;
}
