#pragma once

#include "plantsim/TagStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A simulated plant: the modules' controller registers, counters and card readers, moving as a
// plant would. Started controllers run and their weight counters climb until Stop; counters grow
// at a steady rate with noise; every module's update date and time follow the clock.
class Plant {
  public:
    struct Module {
        QString kind; // Vantor, Vantor.DozKkorm, DozKRT, Standard, Counter, Reader
        QString name;
        // Counters: the norm in shown units per hour and the shown units per counter unit
        // (MODULES.WNORM, WMUL); without a norm a counter climbs some 220 units a second.
        double wnorm = 0;
        double wmul = 1;
    };

    explicit Plant(TagStore &store);
    ~Plant();
    Plant(const Plant &) = delete;
    Plant &operator=(const Plant &) = delete;

    // "kind name" per line; "#" starts a comment. Raises Error on an unknown kind.
    static std::vector<Module> ParseDescription(const QString &text);
    static std::vector<Module> DemoModules();

    void AddModule(const Module &module);
    // Moves everything on by the seconds given, as of the given time.
    void Advance(double seconds, const QDateTime &now);
    // Adds a tag or takes the added one away again, so that clients see the list change.
    void ChangeTagList();

    // Advances on its own clock every tickMs until destroyed.
    void Run(int tickMs);

    // Sees every client write first; returning true takes the write over. Set before the
    // servers start.
    void SetWriteHook(std::function<bool(const QString &name, int32_t value)> hook) {
        writeHook_ = std::move(hook);
    }

  private:
    // The registers a unit reads or moves on its clock.
    enum Reg {
        UpdateDate,
        UpdateTime,
        Running,
        Limit,
        Output,
        WeightHigh,
        WeightLow,
        Weight,
        SumHigh,
        SumLow,
        Bunk1High,
        Bunk1Low,
        Bunk2High,
        Bunk2Low,
        CountHigh,
        CountLow,
        State,
        ReadCount,
        ErrorFlag,
        RegCount
    };
    struct Unit {
        Module module;
        QString prefix;
        QStringList regs;    // the name of each Reg, empty where the kind has none
        std::vector<int> at; // their store positions as of the plant's list version
        int counterNo = 0;
        double counter = 0;  // weight or counter, in register units
        double counter2 = 0; // the second bunker of DozKRT
        double phase = 0;    // seconds into the DozKkorm cycle
        double clock = 0;    // seconds since the module was added
        bool flaky = false;  // loses its link now and then
    };
    // Counter units a second: around the norm, drifting slowly above and below it.
    static double counterRate(const Unit &u, double noise);
    void onWrite(const QString &name, int32_t value);
    static QStringList registersOf(const Unit &u);
    void put(const QString &name, int32_t value) { store_.Put(name, 2, value); }

    TagStore &store_;
    std::function<bool(const QString &name, int32_t value)> writeHook_;
    std::mutex lock_;
    std::vector<Unit> units_;
    bool extraTag_ = false;
    uint64_t listVersion_ = ~uint64_t(0); // of the units' positions
    std::thread clock_;
    std::atomic<bool> stop_{false};
    std::mutex sleepLock_;
    std::condition_variable sleeper_;
};
