// Attaches to a plant database as the program does at login and runs the schema check.
#include "base/IniFile.h"
#include "base/SecretBox.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/WesDBCheck.h"
#include "gravoltctl/Command.h"

#include <QTextStream>

namespace {

int checkDb(const QStringList &args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString dbName, user, password, iniPath;
    bool userGiven = false, passwordGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--user" && hasValue) {
            user = args[++i];
            userGiven = true;
        } else if (a == "--password" && hasValue) {
            password = args[++i];
            passwordGiven = true;
        } else if (a == "--ini" && hasValue) {
            iniPath = args[++i];
        } else if (!a.startsWith("--") && dbName.isEmpty()) {
            dbName = a;
        } else {
            err << "check-db: unexpected argument " << a << '\n';
            return 2;
        }
    }

    fb::ConnectParams p;
    try {
        if (!iniPath.isEmpty()) {
            const IniFile ini(iniPath);
            p.database = ini.readString("Main", "DBName");
            p.user = ini.readString("Main", "DBUser", p.user);
            const std::optional<QString> stored = UnprotectSecret(ini.readString("Main", "DBPass"));
            if (!stored && !passwordGiven) {
                err << "check-db: DBPass in " << iniPath << " cannot be unprotected here\n";
                return 1;
            }
            p.password = stored.value_or(QString());
        }
    } catch (const Error &e) {
        err << "check-db: " << e.text() << '\n';
        return 1;
    }
    if (!dbName.isEmpty())
        p.database = dbName;
    if (userGiven)
        p.user = user;
    if (passwordGiven)
        p.password = password;
    if (p.database.isEmpty()) {
        err << "check-db: need DBNAME or --ini with Main/DBName\n";
        return 2;
    }

    fb::Database db;
    try {
        db.attach(p);
    } catch (const Error &e) {
        err << e.text() << '\n';
        return 1;
    }
    fb::Transaction trnWrite(db, trnparams::writeConcurrency());
    fb::Statement WrQuery(trnWrite);
    CheckDatabase(WrQuery);
    out << WesVersionKey << '=' << ReadDatabaseVersion(WrQuery) << '\n';
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(checkDb, "check-db", "DBNAME [--user U] [--password P] [--ini FILE]", checkDb);
