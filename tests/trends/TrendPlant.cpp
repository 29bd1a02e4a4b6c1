/*
 * Adds the demo trends to the plant database once the base suite has made it, and gives tests a
 * count of failed series in error.log and a trend's id by name.
 */
#include "tests/trends/TrendPlant.h"

#include "base/ProgramFolder.h"
#include "trends/DemoTrends.h"

#include <QFile>

void TrendPlantTest::SetUpTestSuite() {
    PlantSessionTest::SetUpTestSuite();
    fb::Database db;
    db.attach(connectParams());
    InstallDemoTrends(db);
    db.detach();
}

int TrendPlantTest::seriesErrorLines() {
    QFile log(ProgramPath(QStringLiteral("error.log")));
    // No log yet means no failures.
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count("Error on CREATE dot CHART:"));
}

qint32 TrendPlantTest::trendId(const QString &name) {
    return scalarElsewhere(QStringLiteral("SELECT IDTRD FROM TRENDS WHERE NAME=?"), {name}).toInt();
}
