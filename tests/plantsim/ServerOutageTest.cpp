// The data collection while the Firebird server it writes to is stopped and started again: what
// happened meanwhile is written once the server is back, whole, without a gap or a double.
#include "plantsim/DataCollector.h"

#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "plantsim/PlantClock.h"
#include "tests/plantsim/CollectedHours.h"
#include "tests/support/PrivateFbServer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <functional>

namespace {

// Polls a condition the collection's worker makes true; false when the fuse ran out.
bool eventually(const std::function<bool()> &done) {
    const auto fuse = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > fuse)
            return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(CollectionOnAServer, GoesOnWholeAfterTheServerStoppedAndStarted) {
    PrivateFbServer server;
    if (!server.started())
        GTEST_SKIP() << "no Firebird server of the test's own could be started";
    const fb::ConnectParams params = server.newDatabase();
    CreatePlantDatabase(params);
    auto reader = std::make_unique<fb::Database>();
    reader->attach(params);
    reader->executeImmediate("INSERT INTO MODULES (IDM, IDMT, NAME, WMUL, WNORM, ARCVALSIZE, "
                             "ARCOUTSIZE, ARCOUTPER, ARCOUTTIME) "
                             "VALUES (1, 29, 'M1', 10, 3000, 100000, 100000, 300, 900)");
    const auto reached = [&reader](qint64 t) {
        const QVariant dt = Scalar(*reader, "SELECT DT FROM MAIN WHERE IDM=1");
        return !dt.isNull() && PlantClock::Seconds(dt.toDateTime()) >= t;
    };

    CollectorOptions options;
    options.speed = 3600;
    options.samplePeriod = 60;
    options.cycleMs = 200;
    DataCollector collector(params, options);
    const qint64 start = PlantClock::WallNow();
    collector.Run();
    ASSERT_TRUE(eventually([&] { return reached(start + 2 * PlantClock::HourSeconds); }));

    reader.reset(); // the server's stop breaks every link anyway
    ASSERT_TRUE(server.halt());
    const int failed = collector.FailedWrites();
    ASSERT_TRUE(eventually([&] { return collector.FailedWrites() >= failed + 2; }));
    const qint64 down = collector.Reached();
    ASSERT_TRUE(server.resume());

    reader = std::make_unique<fb::Database>();
    reader->attach(params);
    // Hours that passed while the server was down are among those checked.
    ASSERT_TRUE(eventually([&] { return reached(down + 3 * PlantClock::HourSeconds); }));
    ExpectWholeHours(*reader, 1, 4);
}

} // namespace
