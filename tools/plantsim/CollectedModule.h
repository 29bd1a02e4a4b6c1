#pragma once

#include "input/ShiftTotals.h"

#include <QRandomGenerator>

#include <deque>
#include <optional>
#include <vector>

struct CollectedBatch;

// A module as the data collection sees it (MODULES and its shift list).
struct ModuleSetup {
    int idm = 0;
    double wmul = 1;        // grams per stored unit
    double kgPerHour = 0;   // the norm its output drifts around
    double kgPerBatch = 50; // one weighing
    int arcValSize = 1;     // records of the value archive, and of ARCSTATUS (no size of its own)
    int arcOutSize = 1;
    int arcOutPer = 0; // seconds between ARCOUT records, 0: none
    int arcOutTime = 0;
    int idProd = 0;
    int idBrig = 0;
    std::vector<InputShift> shifts;
};

// Where the module's counters and archives stand.
struct ModuleCounters {
    qint64 wes = 0; // the weight counter, stored units
    qint64 wnum = 0;
    qint64 hourWes = 0; // the counters as the open hour began
    qint64 hourWnum = 0;
    int valRec = 0; // next record of each cyclic archive
    int outRec = 0;
    int statusRec = 0;
};

// One module's process and what the collection writes of it. Time is plant seconds (see
// PlantClock), moved on in steps of the sampling period.
class CollectedModule {
  public:
    CollectedModule(ModuleSetup setup, ModuleCounters counters);

    // Moves the process on to second t, one sampling period later, and records what happened
    // then: the value archive's record, the output archive's every ARCOUTPER seconds, a status
    // change, the hour closed at its end, the shift closed at its end.
    void Step(qint64 t, int samplePeriod, CollectedBatch &batch);
    // The open hour's row, the counters and the archive positions as of second t: superseded by
    // the next call's.
    void Current(qint64 t, CollectedBatch &batch) const;

    const ModuleSetup &Setup() const { return setup_; }
    const ModuleCounters &Counters() const { return c_; }

  private:
    // The shift second s belongs to and the day it began; none without shifts.
    struct ShiftDay {
        QDate date;
        InputShift shift;
    };
    std::optional<ShiftDay> shiftAt(qint64 s) const;
    qint64 shiftPeriodAt(qint64 s) const;
    void addShiftTotal(const ShiftDay &s, CollectedBatch &batch) const;
    void recordOutput(qint64 t, CollectedBatch &batch);

    ModuleSetup setup_;
    ModuleCounters c_;
    QRandomGenerator random_;
    double batchPart_ = 0; // a weighing in progress
    bool running_ = true;
    struct Sample {
        qint64 t, wes, wnum;
    };
    std::deque<Sample> window_; // the counters over the last ARCOUTTIME seconds
};
