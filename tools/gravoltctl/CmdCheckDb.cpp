// Connects to a plant database as the program does before login: the schema check and upgrade,
// then the test that nothing the program needs is missing.
#include "base/IniFile.h"
#include "base/SecretBox.h"
#include "db/DataMod.h"
#include "db/schema/PlantObjects.h"
#include "db/schema/WesDBCheck.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/Password.h"
#include "session/PlantConnect.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Reads DBName, DBUser and DBPass of the program's settings file into p; false with the reason.
bool readSettings(const QString &iniPath, bool passwordGiven, fb::ConnectParams &p, QString &why) {
    const QFileInfo info(iniPath);
    if (!info.exists()) {
        why = "no settings file " + iniPath;
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        why = iniPath + " is no readable settings file";
        return false;
    }
    const IniFile ini(iniPath);
    p.database = ini.readString("Main", "DBName");
    p.user = ini.readString("Main", "DBUser", p.user);
    const QString stored = ini.readString("Main", "DBPass");
    if (stored.isEmpty() || passwordGiven)
        return true;
    const std::optional<QString> password = UnprotectSecret(stored);
    if (!password) {
        why = "DBPass in " + iniPath + " cannot be unprotected here";
        return false;
    }
    p.password = *password;
    return true;
}

int checkDb(const QStringList &args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString dbName, user, iniPath, why;
    PasswordOption password;
    bool userGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (password.take(args, i, why)) {
            if (!why.isEmpty()) {
                err << "check-db: " << why << '\n';
                return 1;
            }
        } else if (a == "--user" && hasValue) {
            user = args[++i];
            userGiven = true;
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
        if (!iniPath.isEmpty() && !readSettings(iniPath, password.given, p, why)) {
            err << "check-db: " << why << '\n';
            return 1;
        }
    } catch (const Error &e) {
        err << "check-db: " << e.text() << '\n';
        return 1;
    }
    if (!dbName.isEmpty())
        p.database = dbName;
    if (userGiven)
        p.user = user;
    p.password = password.value(p.password);
    if (p.database.isEmpty()) {
        if (!iniPath.isEmpty())
            err << "check-db: " << iniPath << " names no database (Main/DBName); give DBNAME\n";
        else
            err << "check-db: need DBNAME or --ini with Main/DBName\n";
        return 2;
    }

    QString version, missing;
    try {
        Tdm data;
        try {
            ConnectPlantDatabase(data, p);
        } catch (const IncompleteDatabaseError &e) {
            missing = e.text(); // the window's message; the version still tells how far it got
        }
        version = ReadDatabaseVersion(data.WrQuery);
    } catch (const Error &e) {
        err << "check-db: " << e.text() << '\n';
        return 1;
    }
    out << WesVersionKey << '=' << version << '\n';
    const bool current = version == QLatin1String(WesDatabaseVersion);
    if (!current) {
        // The check never reports its steps; a database it could not bring to the current
        // version is one it cannot write or read as a plant database.
        err << "check-db: " << p.database << " did not reach schema version " << WesDatabaseVersion
            << " ("
            << (version.isEmpty() ? QStringLiteral("no version recorded")
                                  : QStringLiteral("version ") + version)
            << "): it is read-only, damaged or not a plant database\n";
    }
    if (!missing.isEmpty())
        err << "check-db: " << missing << '\n';
    return current && missing.isEmpty() ? 0 : 1;
}

} // namespace

GRAVOLTCTL_COMMAND(checkDb, "check-db",
                   "DBNAME [--user U] [--password-file FILE | --password P] [--ini FILE]", checkDb);
