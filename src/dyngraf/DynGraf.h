#pragma once

#include "dyngraf/DynGrafModul.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataClient;
using DataClientSource = std::function<TDataClient *()>;
// The modules to show, or nullopt when they cannot be read now (the next pass tries again).
using DynGrafModuleLoader = std::function<std::optional<std::vector<TDynGrafModul>>()>;

// The enabled modules of the counter type (22) in query order, read on the data module's shared
// module statement while logged in and while that statement is not in use.
std::optional<std::vector<TDynGrafModul>> LoadDynGrafModules();

// The sampling side of the dynamic graphs: every two seconds it reads the counters of the
// enabled counter modules (type 22) from the data client into their sample rings, derives their
// rates and asks the view to draw. Runs on the user-interface thread.
class TDynGraf : public QObject {
    Q_OBJECT
  public:
    static constexpr int PeriodMs = 2000;

    explicit TDynGraf(DataClientSource source, DynGrafModuleLoader loader = LoadDynGrafModules,
                      QObject *parent = nullptr);
    // Stops the timer; a pass still running (the view freed the graphs from inside its drawing)
    // finishes without touching the freed object.
    ~TDynGraf() override;

    // Called at the end of every pass that was not cut short; the view draws when it is shown.
    std::function<void()> OnDraw;

    const std::vector<TDynGrafModul> &Modules() const { return modules_; }
    bool Loaded() const { return loaded_; }
    bool Busy() const { return busy_; }
    QTimer &Timer() { return timer_; }

    // One sampling pass (the timer's handler).
    void Pass();

  private:
    void lookupIndices(TDynGrafModul &m, TDataClient &client);
    // False when the whole pass is to end (the server has no update date yet).
    bool sample(TDynGrafModul &m, TDataClient &client);

    DataClientSource source_;
    DynGrafModuleLoader loader_;
    std::vector<TDynGrafModul> modules_;
    bool loaded_ = false;
    bool busy_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QTimer timer_;
};
