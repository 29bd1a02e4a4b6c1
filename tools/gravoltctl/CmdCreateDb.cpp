// Creates a new plant database, optionally filled with the demo plant.
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "gravoltctl/Command.h"
#include "reports/engine/SampleReports.h"
#include "trends/DemoTrends.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

int createDb(const QStringList &args) {
    QTextStream err(stderr);
    QString path;
    bool demo = false;
    for (const QString &a : args) {
        if (a == "--demo")
            demo = true;
        else if (!a.startsWith("--") && path.isEmpty())
            path = a;
        else {
            err << "create-db: unexpected argument " << a << '\n';
            return 2;
        }
    }
    if (path.isEmpty()) {
        err << "create-db: need PATH\n";
        return 2;
    }
    if (QFileInfo::exists(path)) {
        err << "create-db: " << path << " already exists; it is left as it is\n";
        return 1;
    }
    fb::ConnectParams p;
    // A plain path is a file for the embedded engine; "host:path" names a server's database.
    p.database = path.contains(':') ? path : QFileInfo(path).absoluteFilePath();
    try {
        CreatePlantDatabase(p);
        if (demo) {
            fb::Database db;
            db.attach(p);
            FillDemoPlant(db);
            report::InstallSampleReports(db);
            InstallDemoTrends(db);
        }
    } catch (const Error &e) {
        err << "create-db: " << e.text() << '\n';
        // Half a plant database is worse than none: the next attempt starts afresh.
        if (!path.contains(':'))
            QFile::remove(p.database);
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(createDb, "create-db", "PATH [--demo]", createDb);
