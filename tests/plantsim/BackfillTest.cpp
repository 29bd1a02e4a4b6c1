#include "plantsim/DataCollector.h"

#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "plantsim/PlantClock.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>

namespace {

// Waits for MAIN.DT of the module to pass `t`; false when the fuse blows first.
bool reached(fb::Database &db, qint64 t) {
    const auto fuse = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < fuse) {
        const QVariant dt = Scalar(db, "SELECT DT FROM MAIN WHERE IDM=1");
        if (!dt.isNull() && PlantClock::Seconds(dt.toDateTime()) > t)
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST(Backfill, HistoryJoinsTheLiveDataWithoutAGap) {
    TempDatabase temp;
    CreatePlantDatabase(temp.params);
    fb::Database db;
    db.attach(temp.params);
    db.executeImmediate("INSERT INTO SMENALIST (IDSL, NAME) VALUES (1, 'two')");
    db.executeImmediate("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                        "VALUES (1, 1, 1, 800, 1959)");
    db.executeImmediate("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                        "VALUES (2, 1, 2, 2000, 759)");
    db.executeImmediate("INSERT INTO MODULES (IDM, IDMT, NAME, IDSL, WMUL, ARCVALSIZE) "
                        "VALUES (1, 29, 'M1', 1, 1, 100000)");

    const qint64 now = PlantClock::WallNow();
    CollectorOptions options;
    options.backfillDays = 1;
    options.cycleMs = 100;
    DataCollector collector(temp.params, options);
    collector.Run();
    // Caught up with the wall clock, then a live record later.
    ASSERT_TRUE(reached(db, now - options.samplePeriod))
        << collector.FailedWrites() << " failed writes";
    const qint64 caughtUp =
        PlantClock::Seconds(Scalar(db, "SELECT DT FROM MAIN WHERE IDM=1").toDateTime());
    ASSERT_TRUE(reached(db, caughtUp));

    // From a whole hour a day back: every hour once (the open one too), every record of the
    // value archive, the three twelve-hour shifts that day touches (the running one too).
    const qint64 first = now - 86400 - (now - 86400) % PlantClock::HourSeconds;
    const QVariantList hours = Rows(db, "SELECT COUNT(*), MIN(DTBEG), COUNT(DISTINCT DTBEG) "
                                        "FROM STATHR WHERE IDM = 1")
                                   .value(0);
    EXPECT_EQ(hours[1].toDateTime(), PlantClock::Stamp(first));
    EXPECT_EQ(hours[0].toLongLong(), (now - first) / PlantClock::HourSeconds + 1);
    EXPECT_EQ(hours[2], hours[0]);
    const QVariantList values =
        Rows(db, "SELECT COUNT(*), MIN(DT), MAX(DT) FROM ARCVAL WHERE IDM = 1").value(0);
    EXPECT_EQ(values[1].toDateTime(), PlantClock::Stamp(first + options.samplePeriod));
    EXPECT_EQ(values[0].toLongLong(),
              values[1].toDateTime().secsTo(values[2].toDateTime()) / options.samplePeriod + 1);
    EXPECT_EQ(
        Scalar(db, "SELECT COUNT(*) FROM STAT WHERE IDM = 1 AND PERTYPE IN (11, 12)").toLongLong(),
        3);
}

} // namespace
