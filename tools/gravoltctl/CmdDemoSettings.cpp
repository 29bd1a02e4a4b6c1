// Writes the settings of a demo workstation: the plant database and the data client pointed at
// the plant emulator on this machine.
#include "base/IniFile.h"
#include "db/schema/PlantSchema.h"
#include "gravoltctl/Command.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Goes through all the arguments before it touches any file, so a usage mistake returns 2 with
// nothing written. A failure while writing returns 1.
int demoSettings(const QStringList &args) {
    QTextStream err(stderr);
    // The port stays text because it is only copied into the settings. The same value serves the
    // program's sections and the data client's, so the two agree.
    QString iniPath, dbPath, clientIniPath, hubPort = "3033";
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option that comes last has no value, fails its test here and ends as an unexpected
        // argument. The same goes for a second plain argument, since only the first can be INI.
        if (a == "--db" && hasValue)
            dbPath = args[++i];
        else if (a == "--config" && hasValue)
            clientIniPath = args[++i];
        else if (a == "--hub-port" && hasValue)
            hubPort = args[++i];
        else if (!a.startsWith("--") && iniPath.isEmpty())
            iniPath = a;
        else {
            err << "demo-settings: unexpected argument " << a << '\n';
            return 2;
        }
    }
    if (iniPath.isEmpty() || dbPath.isEmpty()) {
        err << "demo-settings: need INI and --db PATH\n";
        return 2;
    }
    try {
        IniFile ini(iniPath);
        // Stored as an absolute path, so the setting does not depend on the folder the program is
        // later started from.
        ini.writeString("Main", "DBName", QFileInfo(dbPath).absoluteFilePath());
        ini.writeString("Main", "DBUser", "SYSDBA");
        ini.writeString("MainWin", "Caption", "Gravolt — демо-завод");
        ini.writeInteger("MainWin", "Width", 1200);
        ini.writeInteger("MainWin", "Height", 800);
        // The demo keeps its maintenance schema in the plant database itself.
        ini.writeString("msc.main", "alias", "");
        // Takes the shared constant instead of a literal, so the setting follows the prefix
        // declared with the plant schema.
        ini.writeString("msc.main", "schema", DefaultMaintenancePrefix);
        ini.writeString("msc.main", "company", "Демо-завод");
        for (const QString &section :
             {QStringLiteral("HubSvrTcp"), QStringLiteral("msc.hubclient")}) {
            ini.writeString(section, "Host", "127.0.0.1");
            ini.writeString(section, "Port", hubPort);
        }
        // The data client's settings are optional: without --config only INI is written.
        if (!clientIniPath.isEmpty()) {
            IniFile client(clientIniPath);
            const QString s = "DebugTcpClient_";
            client.writeInteger(s, "DataClientProtocol", 1);
            client.writeString(s, "Host", "127.0.0.1");
            client.writeString(s, "Port", hubPort);
            client.writeBool(s, "Enable", true);
            client.writeString(s, "TagFilterStr", "*");
        }
    } catch (const std::exception &e) {
        err << "demo-settings: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(demoSettings, "demo-settings",
                   "INI --db PATH [--config DATACLIENT_INI] [--hub-port N]", demoSettings);
