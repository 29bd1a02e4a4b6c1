// The live views' logic against the plant emulator on 127.0.0.1, through the process-wide data
// client of each protocol.
#include "base/IniFile.h"
#include "ctrlmodules/CtrlModule.h"
#include "ctrlmodules/CtrlModules.h"
#include "dataclient/DataClient.h"
#include "dataclient/DataClientGlobal.h"
#include "dyngraf/DynGraf.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "plantsim/TelqoServer.h"
#include "tests/support/ServedPlant.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Keeps one QCoreApplication alive for the whole run: googletest calls SetUp before the first test
// and TearDown after the last.
class CoreApplication : public testing::Environment {
    void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }
    // QCoreApplication refers to argc and argv instead of copying them, so they are members that
    // live as long as app_.
    int argc_ = 1;
    char name_[16] = "test_live";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};
// The initialiser registers the environment before main can start the tests. googletest takes
// ownership of the object and deletes it.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new CoreApplication);

// Calls tick every period until the condition holds; false after the bound.
bool TickUntil(const std::function<void()> &tick, const std::function<bool()> &condition,
               int periodMs = 100, int boundMs = 15000) {
    // msleep blocks this thread without handling events, so the awaited change must come from tick
    // or from another thread. The condition is checked right after each tick, so one that already
    // holds costs no wait. The defaults allow about 150 rounds at most.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < boundMs) {
        tick();
        if (condition())
            return true;
        QThread::msleep(periodMs);
    }
    return false;
}

// Runs its tests once per protocol; the parameter is the protocol number written to the settings.
struct LivePlant : testing::TestWithParam<int>, ServedPlant {
    void SetUp() override {
        for (const Plant::Module &m : Plant::ParseDescription(
                 "Vantor Dos1\nVantor.DozKkorm Korm.1\nDozKRT Krt.1\nCounter Line.1\n"))
            plant.AddModule(m);
        // The order matters: the plant has its modules before it is served, and the settings name
        // the protocol before the client is made from them.
        plant.Run(50);
        serve(50);
        useProtocol(GetParam());
        ConnectDataClient(ini, [](const QString &) {});
        ASSERT_TRUE(DataClient());
    }
    void TearDown() override {
        // The client is disconnected before it is freed, so that none is left over for the next
        // protocol.
        DisconnectDataClient([](const QString &) {});
        FreeDataClient();
        QDir::setCurrent(previous);
    }
};

TEST_P(LivePlant, VantorStartsRunsAndStops) {
    // This list only supplies ActiveClient for the description below; vantor is created apart from
    // it and needs no database.
    TCtrlModules modules(DataClient);
    auto vantor = CreateCtrlModule("Vantor", DataClient);
    vantor->Name = "Dos1";
    // The Hub client fills its list on its worker: look up until the tags are there.
    ASSERT_TRUE(
        TickUntil([&] { vantor->LookupTags(); },
                  [&] { return static_cast<TCtrlModuleVantor &>(*vantor).TagsComplete(); }));
    // Waiting for the stopped state first makes sure that the running state seen later is the
    // effect of CmdStart.
    ASSERT_TRUE(TickUntil([] {}, [&] { return vantor->StateText() == "Стоп"; }));
    EXPECT_TRUE(vantor->LinkOk());

    vantor->CmdStart();
    ASSERT_TRUE(TickUntil([] {}, [&] { return vantor->StateText() == "Работа"; }));
    // Taken once the controller runs, so the weight has to grow by more than 1 kg from here, not
    // merely be large.
    const int32_t weight = vantor->Weight1();
    EXPECT_TRUE(TickUntil([] {}, [&] { return vantor->Weight1() > weight + 1000; }));
    EXPECT_GT(vantor->Output(), 0);
    const CtrlModuleViewText v = DescribeCtrlModule(modules.ActiveClient(), vantor.get());
    EXPECT_EQ(v.serverLink, "есть");
    EXPECT_EQ(v.state, "Работа");

    // A task of 2 kg ends itself with Stop.
    vantor->Refresh();
    // 2000 is the 2 kg, so weights count in grams. The wait below calls Refresh in each round,
    // unlike the earlier waits with their empty tick.
    vantor->SetTask(2000);
    EXPECT_TRUE(
        TickUntil([&] { vantor->Refresh(); }, [&] { return vantor->StateText() == "Стоп"; }));
    // Not an exact match, because the weight can run past 2000 between two rounds.
    EXPECT_GE(vantor->TaskDone(), 2000);
}

TEST_P(LivePlant, CounterRateFromTheServer) {
    // The module list comes from this lambda, so the test needs no database and the rate depends
    // on the served counter alone.
    TDynGraf graf(DataClient, [] {
        return std::optional(
            std::vector<TDynGrafModul>{TDynGrafModul("Line.1", "Линия", 1, "кг", 0)});
    });
    // Passes then come from TickUntil, one about every 200 ms.
    graf.Timer().stop();
    EXPECT_TRUE(TickUntil([&] { graf.Pass(); },
                          [&] { return graf.Modules().size() == 1 && graf.Modules()[0].Rate > 0; },
                          200));
    EXPECT_GT(graf.Modules()[0].Shown, 0);
}

// The emulator's counters climb around their norms, and the last one loses its link now and then.
TEST(PlantLiveliness, CountersAroundTheNormAndAFlakyLink) {
    // No server or client takes part: the plant is advanced by hand on a fixed clock, which makes
    // the time stamps below exact.
    TagStore store;
    Plant plant(store);
    plant.AddModule({"Counter", "EM01.0", 800, 0.1});
    plant.AddModule({"Counter", "GAS01.3", 120, 0.01});
    QDateTime now(QDate(2024, 3, 5), QTime(12, 0, 0));
    // The high half is widened to 64 bits before the multiplication, so it cannot overflow an int.
    // Counter numbers have two digits in tag names: EM01.0 is read as Counter00 and GAS01.3 as
    // Counter03.
    const auto counter = [&](const QString &p, const QString &c) {
        return int64_t(store.Value(p + ".Counter" + c + "H")) * 65536 +
               store.Value(p + ".Counter" + c + "L");
    };
    QList<int> flags;
    int32_t frozenTime = 0;
    for (int second = 1; second <= 140; ++second) {
        now = now.addSecs(1);
        plant.Advance(1, now);
        flags << store.Value("GAS01.SYSTEM.ErrorFlag");
        if (second == 100) {
            // 100 s at 70 % to 130 % of the norm, in counter units.
            const double em = counter("EM01", "00") / (800 / (0.1 * 3600) * 100);
            // 800 an hour at 0.1 per count is 800 / 360, or 2.22 counts a second and about 222 in
            // 100 s. The bounds lie 5 points outside the expected range.
            EXPECT_GT(em, 0.65);
            EXPECT_LT(em, 1.35);
            // In the same way 120 / 36 * 100 gives about 333 counts.
            const double gas = counter("GAS01", "03") / (120 / (0.01 * 3600) * 100);
            EXPECT_GT(gas, 0.65);
            EXPECT_LT(gas, 1.35);
            // The time is written as HHMMSS: 12:00:00 plus 100 s is 12:01:40.
            EXPECT_EQ(store.Value("GAS01.SYSTEM.UpdateTime"), 120140);
        }
        // Sampled in the middle of the outage. The value must still be 12:01:49, which is second
        // 109, the last one with the link up.
        if (second == 115)
            frozenTime = store.Value("GAS01.SYSTEM.UpdateTime");
    }
    EXPECT_EQ(store.Value("EM01.SYSTEM.ErrorFlag"), 0);
    EXPECT_EQ(flags.count(1), 10);    // ten seconds of every two minutes
    EXPECT_EQ(flags.indexOf(1), 109); // seconds 110 to 119
    EXPECT_EQ(frozenTime, 120149);    // the update time stood still while the link was down
    // Second 140 is 12:02:20, so after the outage the stamp jumps to the current time and does not
    // go on from where it stood.
    EXPECT_EQ(store.Value("GAS01.SYSTEM.UpdateTime"), 120220);
}

// Names the two runs Hub and Telqo in the test output, in place of the default 0 and 1.
INSTANTIATE_TEST_SUITE_P(Protocols, LivePlant, testing::Values(1, 2), [](const auto &info) {
    return std::string(info.param == 1 ? "Hub" : "Telqo");
});

} // namespace
