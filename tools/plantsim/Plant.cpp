/*
 * Simulates the registers of a plant's modules in a shared TagStore. AddModule publishes a kind's
 * tags and keeps a Unit with the simulated state; Advance then moves the units on by the elapsed
 * seconds and writes the results in one store update, called from outside or by the thread that
 * Run starts. Client writes reach onWrite through the store's write handler, and the run states it
 * sets are read back by the next Advance. lock_ is taken before the store's own lock.
 */
#include "plantsim/Plant.h"

#include "base/Errors.h"

#include <QHash>
#include <QRandomGenerator>

#include <cmath>

namespace {

// AddModule and registersOf branch on these exact, case-sensitive strings, so a new kind needs a
// branch in both besides its entry here.
const QStringList kKinds = {"Vantor", "Vantor.DozKkorm", "DozKRT", "Standard", "Counter", "Reader"};

// The tag prefix the views use for a module name of each kind.
QString prefixOf(const QString &kind, const QString &name) {
    // Only a numeric last part is cut off: "Korm.1" gives "Korm", while "Korm.A" stays whole.
    if (kind == QLatin1String("Vantor.DozKkorm")) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        bool numeric = false;
        if (dot > 0)
            name.mid(dot + 1).toInt(&numeric);
        return numeric ? name.left(dot) : name;
    }
    if (kind == QLatin1String("DozKRT") || kind == QLatin1String("Counter"))
        return name.section(QLatin1Char('.'), 0, 0).trimmed();
    return name;
}

// The flaky module's link is down for this many seconds of every period.
constexpr double LinkDownSeconds = 10;
constexpr double LinkPeriodSeconds = 120;

int32_t dateNumber(const QDateTime &t) {
    return t.date().year() * 10000 + t.date().month() * 100 + t.date().day();
}
// 09:05:30 becomes 90530: plain decimal digits, so a leading zero is lost.
int32_t timeNumber(const QDateTime &t) {
    return t.time().hour() * 10000 + t.time().minute() * 100 + t.time().second();
}

} // namespace

Plant::Plant(TagStore &store) : store_(store) {
    store_.SetWriteHandler([this](const QString &name, int32_t value) { onWrite(name, value); });
}

Plant::~Plant() {
    {
        // Set under the lock the clock thread waits with, so the change cannot fall between its
        // check of stop_ and its going to sleep, where the notify would be missed.
        std::lock_guard<std::mutex> guard(sleepLock_);
        stop_ = true;
    }
    sleeper_.notify_all();
    if (clock_.joinable())
        clock_.join();
    // The store is only referenced and can outlive the plant, while the handler captures this. A
    // Write from here on finds no handler and stores the value itself.
    store_.SetWriteHandler({});
}

std::vector<Plant::Module> Plant::ParseDescription(const QString &text) {
    std::vector<Module> modules;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // The kind ends at the first space, so "Counter Line.1 # main" gives Counter and "Line.1".
        // A kind without a name raises Error too.
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        const QString name = line.section(QLatin1Char(' '), 1).trimmed();
        if (!kKinds.contains(kind) || name.isEmpty())
            throw Error(QStringLiteral("Unknown module line: ") + line);
        modules.push_back({kind, name});
    }
    return modules;
}

std::vector<Plant::Module> Plant::DemoModules() {
    return ParseDescription(QStringLiteral("Vantor Dos1\nVantor Dos2\nVantor.DozKkorm Korm.1\n"
                                           "DozKRT Krt.1\nStandard Std1\nCounter Line.1\n"
                                           "Counter Line.2\nCounter Mill.12\nReader K1\n"));
}

void Plant::AddModule(const Module &module) {
    Unit u;
    u.module = module;
    u.prefix = prefixOf(module.kind, module.name);
    // 12 for "Mill.12", which leads to Counter12H and Counter12L. A counter name without a number
    // after the dot gives 0, hence Counter00H.
    u.counterNo = module.name.section(QLatin1Char('.'), 1).toInt();
    const QString p = u.prefix + QLatin1Char('.');
    const QString k = module.kind;
    put(p + "SYSTEM.ErrorFlag", 0);
    if (k == "Vantor" || k == "Counter") {
        put(p + "SYSTEM.UpdateDate", 0);
        put(p + "SYSTEM.UpdateTime", 0);
    }
    if (k == "Vantor") {
        for (const char *t : {"CurWeightHigh", "CurWeightLow", "SetCmd", "State", "ErrorCode",
                              "SumWeightHigh1", "SumWeightLow1", "OutputKg"})
            put(p + t, 0);
        put(p + "OutputLimit", 40000);
    } else if (k == "Vantor.DozKkorm") {
        for (const char *t : {"CurWeight", "State", "ErrorCode"})
            put(p + t, 0);
    } else if (k == "DozKRT") {
        for (const char *t :
             {"NetBunk1H", "NetBunk1L", "NetBunk2H", "NetBunk2L", "Cmd", "State", "ErrorCode"})
            put(p + t, 0);
    } else if (k == "Standard") {
        for (const char *t : {"CurWeight", "SetCmd", "Status1", "Status2", "SumWeightHigh1",
                              "SumWeightLow1", "OutputKg"})
            put(p + t, 0);
        put(p + "OutputLimit", 30000);
    } else if (k == "Counter") {
        const QString c = QStringLiteral("Counter%1").arg(u.counterNo, 2, 10, QLatin1Char('0'));
        put(p + c + "H", 0);
        put(p + c + "L", 0);
    } else if (k == "Reader") {
        put(p + "version", 0x101);
        for (const char *t : {"cnt.read", "cnt.shift", "led0", "led1", "led2", "rec0.code0",
                              "rec0.code1", "rec0.code2"})
            put(p + t, 0);
        put(p + "SYSTEM.NetAddr", 1 + static_cast<int>(units_.size()));
        put(p + "SYSTEM.ErrorFlag", 0);
        put(p + "State", 0); // no fault
        put(p + "SvrLive", 1);
    }
    u.regs = registersOf(u);
    std::lock_guard<std::mutex> guard(lock_);
    // The last counter added is the one whose link fails now and then.
    if (k == "Counter") {
        for (Unit &other : units_)
            other.flaky = false;
        u.flaky = true;
        // Starting at 10 puts the first outage 110 seconds ahead, when the clock reaches 120.
        u.clock = LinkDownSeconds; // up at first
    }
    units_.push_back(u);
}

// noise runs from 0 up to 1. A norm of 7200 with a wmul of 0.5 gives rates around 7200 / (0.5 *
// 3600) = 4 units a second; a norm or wmul of zero or less falls back to 200 to 240.
double Plant::counterRate(const Unit &u, double noise) {
    if (u.module.wnorm <= 0 || u.module.wmul <= 0)
        return 200.0 + 40.0 * noise;
    // 70 % to 130 % of the norm over a few minutes, a module's own phase, a little noise.
    const double phase = (u.counterNo + u.prefix.size()) * 1.3;
    const double share = 1.0 + 0.3 * std::sin(u.clock / 90.0 + phase) + 0.05 * (noise - 0.5);
    return u.module.wnorm * share / (u.module.wmul * 3600.0);
}

void Plant::onWrite(const QString &name, int32_t value) {
    if (writeHook_ && writeHook_(name, value))
        return;
    // A command register takes Start (1) or Stop (2) and is cleared, as the controllers do.
    const QString prefix = name.section(QLatin1Char('.'), 0, -2);
    const QString reg = name.section(QLatin1Char('.'), -1);
    if (reg != QLatin1String("SetCmd") && reg != QLatin1String("Cmd")) {
        store_.SetValue(name, value);
        return;
    }
    // A Vantor has only State and a Standard only Status1. SetValue ignores a name the store
    // lacks, so writing both serves either kind. Other command values change no state but are
    // cleared all the same.
    if (value == 1 || value == 2) {
        const int32_t on = value == 1 ? 1 : 0;
        store_.SetValue(prefix + ".State", on);
        store_.SetValue(prefix + ".Status1", on);
    }
    store_.SetValue(name, 0);
}

// Starts from RegCount empty names and fills in those the kind uses. A name without a stored tag
// gets position -1, which Advance reads as 0 and skips when writing.
QStringList Plant::registersOf(const Unit &u) {
    QStringList r(RegCount);
    const QString p = u.prefix + QLatin1Char('.');
    const QString &k = u.module.kind;
    if (k == "Vantor" || k == "Counter") {
        r[UpdateDate] = p + "SYSTEM.UpdateDate";
        r[UpdateTime] = p + "SYSTEM.UpdateTime";
        r[ErrorFlag] = p + "SYSTEM.ErrorFlag";
    }
    if (k == "Vantor" || k == "Standard") {
        r[Running] = p + (k == "Vantor" ? "State" : "Status1");
        r[Limit] = p + "OutputLimit";
        r[Output] = p + "OutputKg";
        // Vantor has the High/Low pair and Standard the single CurWeight; the form a kind lacks
        // resolves to -1.
        r[WeightHigh] = p + "CurWeightHigh";
        r[WeightLow] = p + "CurWeightLow";
        r[Weight] = p + "CurWeight";
        r[SumHigh] = p + "SumWeightHigh1";
        r[SumLow] = p + "SumWeightLow1";
    } else if (k == "Vantor.DozKkorm") {
        r[State] = p + "State";
        r[Weight] = p + "CurWeight";
    } else if (k == "DozKRT") {
        r[State] = p + "State";
        r[Bunk1High] = p + "NetBunk1H";
        r[Bunk1Low] = p + "NetBunk1L";
        r[Bunk2High] = p + "NetBunk2H";
        r[Bunk2Low] = p + "NetBunk2L";
    } else if (k == "Counter") {
        const QString c = QStringLiteral("Counter%1").arg(u.counterNo, 2, 10, QLatin1Char('0'));
        r[CountHigh] = p + c + "H";
        r[CountLow] = p + c + "L";
    } else if (k == "Reader") {
        r[ReadCount] = p + "cnt.read";
    }
    return r;
}

void Plant::Advance(double seconds, const QDateTime &now) {
    std::lock_guard<std::mutex> guard(lock_);
    // Names are looked up only when the store's list changed, not on every tick.
    if (listVersion_ != store_.ListVersion()) {
        // If the list changes between these lookups, units could hold positions from different
        // lists. The version is then set to a value that does not match, which forces a new lookup
        // on the next call.
        const uint64_t before = store_.ListVersion();
        uint64_t after = before;
        for (Unit &u : units_)
            after = store_.Positions(u.regs, u.at);
        listVersion_ = before == after ? after : ~uint64_t(0); // changed meanwhile: again
    }
    auto *random = QRandomGenerator::global();
    const int32_t date = dateNumber(now), time = timeNumber(now);
    store_.Update([&](std::vector<TagStore::Tag> &all) {
        // Positions are plain indexes into the tag vector, and a removal shifts the tags behind
        // it. Under the store's lock the list can no longer change after this check.
        if (store_.ListVersion() != listVersion_)
            return; // changed since: the next tick looks the names up again
        Unit *u = nullptr;
        const auto get = [&](Reg r) {
            const int at = u->at[size_t(r)];
            return at < 0 || size_t(at) >= all.size() ? 0 : all[size_t(at)].value;
        };
        const auto set = [&](Reg r, int32_t v) {
            if (const int at = u->at[size_t(r)]; at >= 0 && size_t(at) < all.size())
                all[size_t(at)].value = v;
        };
        const auto halves = [&](Reg high, Reg low, int64_t v) {
            // Two 16-bit registers carry the value: 70000 gives high 1 and low 4464. Bits above
            // the 32nd are dropped.
            const uint32_t bits = static_cast<uint32_t>(v);
            set(high, static_cast<int32_t>(bits >> 16));
            set(low, static_cast<int32_t>(bits & 0xFFFF));
        };
        for (Unit &unit : units_) {
            u = &unit;
            const QString &k = unit.module.kind;
            unit.clock += seconds;
            if (unit.flaky) {
                const bool down = std::fmod(unit.clock, LinkPeriodSeconds) < LinkDownSeconds;
                set(ErrorFlag, down ? 1 : 0);
                // The unit's clock has already moved on above, so the outage ends by itself; until
                // then this unit leaves its counter and update time alone.
                if (down)
                    continue; // no exchange with the controller: nothing moves
            }
            set(UpdateDate, date);
            set(UpdateTime, time);
            if (k == "Vantor" || k == "Standard") {
                const int32_t output = get(Running) == 1 ? get(Limit) : 0;
                set(Output, output);
                // An output of 36000 adds 1000 register units a second. Fractions stay in the
                // double, so short ticks lose nothing to rounding.
                unit.counter += output * seconds / 36.0;
                unit.counter2 += output * seconds / 36.0;
                // Standard has one 16-bit weight register, which starts again at 0 after 65535;
                // the Vantor pair carries on.
                if (k == "Vantor")
                    halves(WeightHigh, WeightLow, std::llround(unit.counter));
                else
                    set(Weight, static_cast<int32_t>(std::llround(unit.counter)) & 0xFFFF);
                halves(SumHigh, SumLow, std::llround(unit.counter2));
            } else if (k == "Vantor.DozKkorm") {
                // Load, wait, unload: a cycle of 30 seconds.
                static const int states[] = {1, 2, 2, 3, 7, 7};
                // With seconds not negative the phase stays below 30, so step is 0 to 5 and fits
                // the table.
                unit.phase = std::fmod(unit.phase + seconds, 30.0);
                const int step = static_cast<int>(unit.phase / 5.0);
                set(State, states[step]);
                // The load rises from second 5 to 15, holds until 20 and falls to nothing at 30.
                // At second 12 it is 0.7, so weight 3500 in state 2; at 25 it is 0.5, so 2500 in
                // state 7.
                const double load = step == 1 || step == 2 ? (unit.phase - 5) / 10.0
                                    : step == 3            ? 1.0
                                    : step >= 4            ? 1.0 - (unit.phase - 20) / 10.0
                                                           : 0.0;
                set(Weight, static_cast<int32_t>(load * 5000));
            } else if (k == "DozKRT") {
                if (get(State) == 1) {
                    unit.counter += 300 * seconds;
                    unit.counter2 += 120 * seconds;
                }
                halves(Bunk1High, Bunk1Low, std::llround(unit.counter));
                halves(Bunk2High, Bunk2Low, std::llround(unit.counter2));
            } else if (k == "Counter") {
                unit.counter += seconds * counterRate(unit, random->bounded(1.0));
                // Subtracting keeps what lies beyond the limit: 1000000150 goes on as 150.
                if (unit.counter >= 1e9)
                    unit.counter -= 1e9;
                halves(CountHigh, CountLow, std::llround(unit.counter));
            } else if (k == "Reader") {
                // The chance is 10 percent per second: a tick of half a second counts a read in 5
                // of 100 cases. One call adds at most one read, however long the step.
                if (random->bounded(100.0) < seconds * 10)
                    set(ReadCount, get(ReadCount) + 1);
            }
        }
    });
}

// Both branches change the list version, so the next Advance looks its positions up again.
void Plant::ChangeTagList() {
    std::lock_guard<std::mutex> guard(lock_);
    if (extraTag_)
        store_.Remove(QStringLiteral("Plant.SYSTEM.Extra"));
    else
        store_.Put(QStringLiteral("Plant.SYSTEM.Extra"), 2, 1);
    extraTag_ = !extraTag_;
}

// Call it at most once: assigning over a clock_ that is still joinable ends the program.
void Plant::Run(int tickMs) {
    clock_ = std::thread([this, tickMs] {
        auto last = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(sleepLock_);
        while (!sleeper_.wait_for(lock, std::chrono::milliseconds(tickMs),
                                  [this] { return stop_.load(); })) {
            // The measured time counts, not tickMs, so a late tick moves the plant by what really
            // passed. Being taken before Advance, it also carries that call's duration into the
            // next step.
            const auto now = std::chrono::steady_clock::now();
            Advance(std::chrono::duration<double>(now - last).count(),
                    QDateTime::currentDateTime());
            last = now;
        }
    });
}
