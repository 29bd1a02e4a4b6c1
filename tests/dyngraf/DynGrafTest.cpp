#include "dyngraf/DynGraf.h"
#include "dyngraf/DynGrafLayout.h"
#include "tests/ctrlmodules/TagTableClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The graphs' timer needs the event dispatcher of an application object.
// The error log goes to a program folder of the test's own.
class CoreApplication : public testing::Environment {
    void SetUp() override {
        qputenv("GRAVOLT_HOME", home_.path().toUtf8());
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }
    QTemporaryDir home_;
    int argc_ = 1;
    char name_[16] = "test_dyngraf";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new CoreApplication);

TDynGrafModul counter(const QString &name, double wmul = 1, double wnorm = 0,
                      const QString &dime = "кг") {
    return TDynGrafModul(name, " " + name + " ", wmul, " " + dime + " ", wnorm);
}

TDynGrafSample at(int32_t date, int32_t time, int64_t value) {
    TDynGrafSample s;
    s.date = date;
    s.time = time;
    s.counter = value;
    return s;
}

TEST(DynGrafModul, NamesOfItsTags) {
    const struct {
        const char *name;
        const char *prefix;
        const char *high;
        const char *low;
    } cases[] = {{"EM01.3", "EM01", "Counter03H", "Counter03L"},
                 {"EM01.12", "EM01", "Counter12H", "Counter12L"},
                 {"EM01", "EM01", "Counter00H", "Counter00L"},
                 {"EM01.x", "EM01", "Counter00H", "Counter00L"},
                 {" EM01 .7", "EM01", "Counter07H", "Counter07L"}};
    for (const auto &c : cases) {
        const TDynGrafModul m = counter(c.name);
        EXPECT_EQ(m.Prefix, c.prefix) << c.name;
        EXPECT_EQ(m.CounterTagName('H'), c.high) << c.name;
        EXPECT_EQ(m.CounterTagName('L'), c.low) << c.name;
    }
    EXPECT_EQ(counter("A").Descr, "A");
    EXPECT_EQ(counter("A").Dime, "кг");
}

TEST(DynGrafModul, RateOverTheRing) {
    // The counter wraps at one thousand million: 10 below it, then 20, ten seconds later.
    TDynGrafModul m = counter("A");
    m.AddSample(at(20240305, 235955, 999999990));
    m.ComputeRate();
    EXPECT_EQ(m.Rate, TDynGrafModul::RateFewSamples);
    EXPECT_EQ(DynGrafValueText(m), "Не достаточно точек");
    m.AddSample(at(20240306, 5, 20)); // across midnight
    m.ComputeRate();
    EXPECT_DOUBLE_EQ(m.Rate, 3);

    // 300 units in 30 s with Wmul 0.001: 36 per hour.
    TDynGrafModul k = counter("B", 0.001);
    k.AddSample(at(20240305, 120000, 1000));
    k.AddSample(at(20240305, 120000, 1100)); // same server time: not a new sample
    EXPECT_EQ(k.SampleCount(), 1);
    k.AddSample(at(20240305, 120030, 1300));
    k.ComputeRate();
    EXPECT_DOUBLE_EQ(k.Shown, 36);
    EXPECT_EQ(DynGrafValueText(k), "36 кг");

    // Shown is rounded to a tenth, ties to even.
    TDynGrafModul r = counter("C", 1.0 / 3600);
    r.AddSample(at(20240305, 120000, 0));
    r.AddSample(at(20240305, 120004, 1));
    r.ComputeRate();
    EXPECT_DOUBLE_EQ(r.Shown, 0.2); // 0.25

    // A server clock gone back gives no span.
    TDynGrafModul b = counter("D");
    b.AddSample(at(20240305, 120010, 0));
    b.AddSample(at(20240305, 120000, 5));
    b.ComputeRate();
    EXPECT_EQ(b.Rate, TDynGrafModul::RateLookedUp);
    EXPECT_EQ(DynGrafValueText(b), "Нет связи");
}

TEST(DynGrafModul, KeepsOneMinuteOfServerTimeInAHundredSamples) {
    TDynGrafModul m = counter("A");
    for (int s = 0; s <= 90; ++s)
        m.AddSample(at(20240305, 120000 + s / 60 * 100 + s % 60, s * 10));
    EXPECT_EQ(m.SampleCount(), 61); // 12:00:30 .. 12:01:30
    EXPECT_EQ(m.Samples[size_t(m.Tail)].time, 120030);
    m.ComputeRate();
    EXPECT_DOUBLE_EQ(m.Rate, 10);

    // A server clock swinging between two seconds fills the ring: the oldest are overwritten.
    TDynGrafModul d = counter("B");
    for (int i = 0; i < 150; ++i)
        d.AddSample(at(20240305, 120000 + i % 2, i));
    EXPECT_EQ(d.SampleCount(), 100);
    EXPECT_EQ(d.Samples[size_t(d.Tail)].counter, 50);
}

TEST(DynGrafLayout, BarsAgainstTheNorm) {
    // Width 1020: W = 1000, bar area 700, norm line at half of it (350).
    std::vector<TDynGrafModul> modules = {counter("N", 1, 50), counter("M", 1, 50),
                                          counter("F", 1, 0), counter("G", 1, 0)};
    modules[0].Rate = 1, modules[0].Shown = 75;
    modules[1].Rate = 1, modules[1].Shown = 25;
    modules[2].Rate = 1, modules[2].Shown = 10;
    modules[3].Rate = 1, modules[3].Shown = 40;
    const DynGrafLayout l = LayoutDynGraf(modules, 1020);
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].barLeft, 190);
    EXPECT_EQ(l.rows[0].barWidth, 350); // ends at the norm line
    EXPECT_EQ(l.rows[0].overLeft, 190 + 350 - 1);
    EXPECT_EQ(l.rows[0].overWidth, 175); // half the bar: 25 over a norm of 50
    EXPECT_EQ(l.rows[0].valueLeft, 190 + 350 + 175 + 5);
    EXPECT_EQ(l.rows[0].value, "75 кг");
    EXPECT_TRUE(l.rows[0].lime);
    EXPECT_EQ(l.rows[1].barWidth, 175);
    EXPECT_EQ(l.rows[1].overWidth, 0);
    // Without a norm the bars are shares of the largest value of all rows (75).
    EXPECT_FALSE(l.rows[2].lime);
    EXPECT_EQ(l.rows[2].barWidth, 93);
    EXPECT_EQ(l.rows[3].barWidth, 373);
    EXPECT_EQ(l.rows[3].top, 20 + 3 * 30);
    EXPECT_EQ(l.normLeft, 20 + 350 + 169);
    EXPECT_EQ(l.normHeight, 30 * 3 + 20);

    // Narrow areas count as 400 wide; a state code shows no bar.
    modules[0].SetState(TDynGrafModul::RateNoClient);
    const DynGrafLayout narrow = LayoutDynGraf(modules, 100);
    EXPECT_EQ(narrow.rows[0].barWidth, 0);
    EXPECT_EQ(narrow.rows[0].value, "Нет связи");
    EXPECT_EQ(narrow.normLeft, 20 + 40 + 169);
}

// A counter module on the tag table: its status tags and counter halves.
struct Counter {
    TagTableClient &c;
    QString prefix, no;
    void put(int32_t date, int32_t time, int64_t value, int32_t error = 0) {
        c.Put(prefix + ".SYSTEM.ErrorFlag", error);
        c.Put(prefix + ".SYSTEM.UpdateDate", date);
        c.Put(prefix + ".SYSTEM.UpdateTime", time);
        c.Put(prefix + ".Counter" + no + "H", int32_t(value / 65536));
        c.Put(prefix + ".Counter" + no + "L", int32_t(value % 65536));
    }
};

struct DynGrafPassTest : testing::Test {
    TagTableClient client;
    int draws = 0;
    std::unique_ptr<TDynGraf> graf;
    Counter a{client, "A", "00"}, b{client, "B", "03"};

    void SetUp() override {
        graf = std::make_unique<TDynGraf>(client.Source(), [] {
            return std::optional(std::vector<TDynGrafModul>{counter("A", 0.001), counter("B.3")});
        });
        graf->Timer().stop();
        graf->OnDraw = [this] { ++draws; };
    }
    const TDynGrafModul &mod(int i) const { return graf->Modules()[size_t(i)]; }
};

TEST_F(DynGrafPassTest, SamplesEveryModule) {
    a.put(20240305, 120000, 1000);
    b.put(20240305, 120000, 70000);
    graf->Pass(); // looks the indices up
    EXPECT_TRUE(graf->Loaded());
    EXPECT_TRUE(mod(0).IndicesOk);
    EXPECT_EQ(mod(0).Rate, TDynGrafModul::RateLookedUp);
    EXPECT_EQ(draws, 1);
    graf->Pass();
    EXPECT_EQ(mod(1).Rate, TDynGrafModul::RateFewSamples);
    a.put(20240305, 120030, 1300);
    b.put(20240305, 120010, 70000 + 65536);
    graf->Pass();
    EXPECT_DOUBLE_EQ(mod(0).Shown, 36);
    EXPECT_DOUBLE_EQ(mod(1).Rate, 6553.6);
    EXPECT_EQ(mod(0).LastTime, 120030);
    EXPECT_EQ(draws, 3);
    EXPECT_FALSE(graf->Busy());

    // A module whose flag is up takes no samples; its rate stays from what it holds.
    a.put(20240305, 120040, 999999, 1);
    graf->Pass();
    EXPECT_EQ(mod(0).SampleCount(), 2);
    EXPECT_DOUBLE_EQ(mod(0).Shown, 36);

    // A client found inactive: "Нет связи", and the indices are looked up again afterwards.
    client.active = false;
    graf->Pass();
    EXPECT_EQ(mod(0).Rate, TDynGrafModul::RateNoClient);
    EXPECT_EQ(mod(0).Shown, 0);
    EXPECT_FALSE(mod(0).IndicesOk);
    client.active = true;
    graf->Pass();
    EXPECT_TRUE(mod(0).IndicesOk);
    EXPECT_EQ(mod(0).SampleCount(), 0);
}

TEST_F(DynGrafPassTest, UpdateDateZeroEndsThePass) {
    a.put(20240305, 120000, 1000);
    b.put(20240305, 120000, 1000);
    graf->Pass();
    graf->Pass();
    EXPECT_EQ(mod(1).SampleCount(), 1);
    a.put(0, 0, 2000); // the server has no update of the first module yet
    b.put(20240305, 120010, 2000);
    graf->Pass();
    EXPECT_EQ(mod(1).SampleCount(), 1);
    EXPECT_EQ(draws, 2);
    EXPECT_FALSE(graf->Busy());
}

TEST_F(DynGrafPassTest, MissingTagsAreLoggedOnce) {
    a.put(20240305, 120000, 1000); // B has no tags
    QFile log(qEnvironmentVariable("GRAVOLT_HOME") + "/error.log");
    log.remove();
    for (int i = 0; i < 3; ++i)
        graf->Pass();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("B.3"), 1) << text.toStdString(); // not one line every pass
    EXPECT_TRUE(
        text.endsWith(": \xcc\xee\xe4\xf3\xeb\xfc: B.3 \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed\xfb "
                      "\xe8\xed\xe4\xe5\xea\xf1\xfb \xf2\xe5\xe3\xee\xe2\r\n"));
    EXPECT_FALSE(mod(1).IndicesOk);
    EXPECT_TRUE(mod(1).LookupLogged);
    EXPECT_EQ(DynGrafValueText(mod(1)), "Нет связи");
}

TEST_F(DynGrafPassTest, NothingWithoutAClientOrModules) {
    TDynGraf none([] { return nullptr; },
                  [] { return std::optional(std::vector<TDynGrafModul>{}); });
    none.Timer().stop();
    none.Pass();
    EXPECT_FALSE(none.Loaded());
    TDynGraf later(client.Source(), [] { return std::optional<std::vector<TDynGrafModul>>(); });
    later.Timer().stop();
    later.Pass();
    EXPECT_FALSE(later.Loaded());
}

TEST_F(DynGrafPassTest, FreedFromItsOwnDrawing) {
    a.put(20240305, 120000, 1000);
    graf->OnDraw = [this] { graf.reset(); };
    graf->Pass(); // must not touch the freed object
    EXPECT_FALSE(graf);
}

TEST_F(DynGrafPassTest, TimerRunsEveryTwoSeconds) {
    TDynGraf g(client.Source());
    EXPECT_TRUE(g.Timer().isActive());
    EXPECT_EQ(g.Timer().interval(), 2000);
}

} // namespace
