#include "plantsim/Plant.h"

#include "base/Errors.h"

#include <QHash>
#include <QRandomGenerator>

#include <cmath>

namespace {

const QStringList kKinds = {"Vantor", "Vantor.DozKkorm", "DozKRT", "Standard", "Counter", "Reader"};

// The tag prefix the views use for a module name of each kind.
QString prefixOf(const QString &kind, const QString &name) {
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
int32_t timeNumber(const QDateTime &t) {
    return t.time().hour() * 10000 + t.time().minute() * 100 + t.time().second();
}

} // namespace

Plant::Plant(TagStore &store) : store_(store) {
    store_.SetWriteHandler([this](const QString &name, int32_t value) { onWrite(name, value); });
}

Plant::~Plant() {
    {
        std::lock_guard<std::mutex> guard(sleepLock_);
        stop_ = true;
    }
    sleeper_.notify_all();
    if (clock_.joinable())
        clock_.join();
    store_.SetWriteHandler({});
}

std::vector<Plant::Module> Plant::ParseDescription(const QString &text) {
    std::vector<Module> modules;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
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
        put(p + "State", 1);
        put(p + "SvrLive", 1);
    }
    std::lock_guard<std::mutex> guard(lock_);
    // The last counter added is the one whose link fails now and then.
    if (k == "Counter") {
        for (Unit &other : units_)
            other.flaky = false;
        u.flaky = true;
        u.clock = LinkDownSeconds; // up at first
    }
    units_.push_back(u);
}

double Plant::counterRate(const Unit &u, double noise) {
    if (u.module.wnorm <= 0 || u.module.wmul <= 0)
        return 200.0 + 40.0 * noise;
    // 70 % to 130 % of the norm over a few minutes, a module's own phase, a little noise.
    const double phase = (u.counterNo + u.prefix.size()) * 1.3;
    const double share = 1.0 + 0.3 * std::sin(u.clock / 90.0 + phase) + 0.05 * (noise - 0.5);
    return u.module.wnorm * share / (u.module.wmul * 3600.0);
}

void Plant::onWrite(const QString &name, int32_t value) {
    // A command register takes Start (1) or Stop (2) and is cleared, as the controllers do.
    const QString prefix = name.section(QLatin1Char('.'), 0, -2);
    const QString reg = name.section(QLatin1Char('.'), -1);
    if (reg != QLatin1String("SetCmd") && reg != QLatin1String("Cmd")) {
        store_.SetValue(name, value);
        return;
    }
    if (value == 1 || value == 2) {
        const int32_t on = value == 1 ? 1 : 0;
        store_.SetValue(prefix + ".State", on);
        store_.SetValue(prefix + ".Status1", on);
    }
    store_.SetValue(name, 0);
}

void Plant::Advance(double seconds, const QDateTime &now) {
    std::lock_guard<std::mutex> guard(lock_);
    auto *random = QRandomGenerator::global();
    QHash<QString, int32_t> set;
    const std::vector<TagStore::Tag> tags = store_.Snapshot();
    QHash<QString, int32_t> value;
    for (const TagStore::Tag &t : tags)
        value.insert(t.name, t.value);
    const auto halves = [&](const QString &high, const QString &low, int64_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        set.insert(high, static_cast<int32_t>(u >> 16));
        set.insert(low, static_cast<int32_t>(u & 0xFFFF));
    };
    for (Unit &u : units_) {
        const QString p = u.prefix + QLatin1Char('.');
        const QString &k = u.module.kind;
        u.clock += seconds;
        if (u.flaky) {
            const bool down = std::fmod(u.clock, LinkPeriodSeconds) < LinkDownSeconds;
            set.insert(p + "SYSTEM.ErrorFlag", down ? 1 : 0);
            if (down)
                continue; // no exchange with the controller: nothing moves
        }
        if (value.contains(p + "SYSTEM.UpdateDate")) {
            set.insert(p + "SYSTEM.UpdateDate", dateNumber(now));
            set.insert(p + "SYSTEM.UpdateTime", timeNumber(now));
        }
        if (k == "Vantor" || k == "Standard") {
            const bool running = value.value(p + (k == "Vantor" ? "State" : "Status1")) == 1;
            const int32_t output = running ? value.value(p + "OutputLimit") : 0;
            set.insert(p + "OutputKg", output);
            u.counter += output * seconds / 36.0;
            u.counter2 += output * seconds / 36.0;
            if (k == "Vantor")
                halves(p + "CurWeightHigh", p + "CurWeightLow", std::llround(u.counter));
            else
                set.insert(p + "CurWeight", static_cast<int32_t>(std::llround(u.counter)) & 0xFFFF);
            halves(p + "SumWeightHigh1", p + "SumWeightLow1", std::llround(u.counter2));
        } else if (k == "Vantor.DozKkorm") {
            // Load, wait, unload: a cycle of 30 seconds.
            static const int states[] = {1, 2, 2, 3, 7, 7};
            u.phase = std::fmod(u.phase + seconds, 30.0);
            const int step = static_cast<int>(u.phase / 5.0);
            set.insert(p + "State", states[step]);
            const double load = step == 1 || step == 2 ? (u.phase - 5) / 10.0
                                : step == 3            ? 1.0
                                : step >= 4            ? 1.0 - (u.phase - 20) / 10.0
                                                       : 0.0;
            set.insert(p + "CurWeight", static_cast<int32_t>(load * 5000));
        } else if (k == "DozKRT") {
            if (value.value(p + "State") == 1) {
                u.counter += 300 * seconds;
                u.counter2 += 120 * seconds;
            }
            halves(p + "NetBunk1H", p + "NetBunk1L", std::llround(u.counter));
            halves(p + "NetBunk2H", p + "NetBunk2L", std::llround(u.counter2));
        } else if (k == "Counter") {
            u.counter += seconds * counterRate(u, random->bounded(1.0));
            if (u.counter >= 1e9)
                u.counter -= 1e9;
            const QString c = QStringLiteral("Counter%1").arg(u.counterNo, 2, 10, QLatin1Char('0'));
            halves(p + c + "H", p + c + "L", std::llround(u.counter));
        } else if (k == "Reader") {
            if (random->bounded(100.0) < seconds * 10)
                set.insert(p + "cnt.read", value.value(p + "cnt.read") + 1);
        }
    }
    store_.Update([&](std::vector<TagStore::Tag> &all) {
        for (TagStore::Tag &t : all)
            if (const auto it = set.constFind(t.name); it != set.constEnd())
                t.value = *it;
    });
}

void Plant::ChangeTagList() {
    std::lock_guard<std::mutex> guard(lock_);
    if (extraTag_)
        store_.Remove(QStringLiteral("Plant.SYSTEM.Extra"));
    else
        store_.Put(QStringLiteral("Plant.SYSTEM.Extra"), 2, 1);
    extraTag_ = !extraTag_;
}

void Plant::Run(int tickMs) {
    clock_ = std::thread([this, tickMs] {
        auto last = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(sleepLock_);
        while (!sleeper_.wait_for(lock, std::chrono::milliseconds(tickMs),
                                  [this] { return stop_.load(); })) {
            const auto now = std::chrono::steady_clock::now();
            Advance(std::chrono::duration<double>(now - last).count(),
                    QDateTime::currentDateTime());
            last = now;
        }
    });
}
