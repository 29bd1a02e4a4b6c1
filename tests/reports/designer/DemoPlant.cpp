/*
 * Builds the demo plant database on the first request and gives every later caller the same
 * connection parameters. Tests attach with them and wrap the attachment and a definition into a
 * report.
 */
#include "tests/reports/designer/DemoPlant.h"

#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "reports/engine/ReportFile.h"

#include <QTemporaryDir>

namespace designtest {

fb::ConnectParams &DemoPlantParams() {
    // Declared before params, whose initialiser takes the file path from it; the directory is
    // removed when the program ends.
    static QTemporaryDir dir;
    static fb::ConnectParams params = [] {
        fb::ConnectParams p;
        p.database = dir.filePath("plant.fdb");
        CreatePlantDatabase(p);
        fb::Database db;
        db.attach(p);
        FillDemoPlant(db, QDateTime(QDate(2025, 3, 3), QTime(0, 0)), 40);
        return p;
    }();
    return params;
}

report::Report ReportOn(fb::Database &db, report::ReportDefinition definition) {
    report::Report r(std::move(definition));
    // The report keeps the attachment's address, so db must outlive it. Any other connection name
    // gets null.
    r.setConnections(
        [&db](const QString &c) { return c == QLatin1String("pFIBDb") ? &db : nullptr; });
    return r;
}

report::ReportDefinition SampleDefinition(const QString &file) {
    return report::LoadDefinitionFile(":/reports/samples/" + file);
}

} // namespace designtest
