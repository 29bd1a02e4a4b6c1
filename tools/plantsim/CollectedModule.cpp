/*
 * Simulates one module's production in steps of the sampling period and turns it into archive,
 * hour and shift rows. Step first moves the running state and the counters on, then adds the rows
 * that read them, so a step's rows show the state at its end. An hour's amounts are the counters
 * less their values at the hour's start, which Step resets after closing the hour. Current changes
 * nothing and describes the hour still open.
 */
#include "plantsim/CollectedModule.h"

#include "input/StatPeriods.h"
#include "plantsim/CollectedBatch.h"
#include "plantsim/PlantClock.h"

#include <cmath>

namespace {

QDateTime stamp(qint64 s) { return PlantClock::Stamp(s); }

qint64 hourPeriodOf(qint64 s) {
    const QDateTime t = stamp(s);
    return HourPeriod(t.date(), t.time().hour());
}

} // namespace

// The seed is the module number, so a module repeats the same random sequence after a restart.
CollectedModule::CollectedModule(ModuleSetup setup, ModuleCounters counters)
    : setup_(std::move(setup)), c_(counters), random_(quint32(setup_.idm)) {}

void CollectedModule::Step(qint64 t, int samplePeriod, CollectedBatch &batch) {
    // Stops now and then, some four plant hours apart, for some ten minutes.
    const double p = random_.generateDouble();
    const bool wasRunning = running_;
    // The chance grows with the step, which keeps the average lengths independent of samplePeriod:
    // at 10 s it is 10/14400 to stop and 10/600 to start again.
    if (running_ ? p < samplePeriod / (4.0 * PlantClock::HourSeconds) : p < samplePeriod / 600.0)
        running_ = !running_;
    if (running_) {
        const double kg = setup_.kgPerHour * samplePeriod / PlantClock::HourSeconds *
                          (0.8 + 0.4 * random_.generateDouble());
        // Kilograms become stored units of wmul grams: 2.5 kg at a wmul of 10 adds 250.
        c_.wes += std::llround(kg * 1000 / setup_.wmul);
        batchPart_ += kg / setup_.kgPerBatch;
        // Whole weighings are counted and the fraction is carried on: at 50 kg each, 2.5 kg adds
        // 0.05, so the count rises after about twenty such steps.
        c_.wnum += qint64(batchPart_);
        batchPart_ -= std::floor(batchPart_);
    }
    const int idm = setup_.idm;
    if (running_ != wasRunning) {
        batch.AddRow(collected::ArcStatus, {idm, c_.statusRec, stamp(t), running_ ? 1 : 0});
        c_.statusRec = (c_.statusRec + 1) % setup_.arcValSize;
    }
    batch.AddRow(collected::ArcVal, {idm, c_.valRec, stamp(t), c_.wes, c_.wnum});
    c_.valRec = (c_.valRec + 1) % setup_.arcValSize;
    recordOutput(t, batch);

    if (t % PlantClock::HourSeconds == 0) {
        const qint64 begin = t - PlantClock::HourSeconds;
        // The row goes to the shift in which the hour began, even if that shift ends within the
        // hour.
        batch.AddHour(shiftPeriodAt(begin),
                      {idm, hourPeriodOf(begin), stamp(begin), stamp(t), c_.wes - c_.hourWes,
                       c_.wnum - c_.hourWnum, setup_.idProd, setup_.idBrig});
        batch.AddRow(collected::MainHr, {idm, hourPeriodOf(begin), stamp(t), c_.wes - c_.hourWes,
                                         c_.wnum - c_.hourWnum, setup_.idProd, setup_.idBrig});
        c_.hourWes = c_.wes;
        c_.hourWnum = c_.wnum;
        // The shift's total and the longer ones follow every closed hour: recomputing them every
        // cycle would cost several times the rest of the collection.
        if (const auto shift = shiftAt(t - 1))
            addShiftTotal(*shift, batch);
    } else if (t % 60 == 0 && shiftPeriodAt(t - 1) != shiftPeriodAt(t)) {
        // A shift ending inside an hour: its total from the hours stored so far, the hour it ends
        // in being shared with the next shift.
        addShiftTotal(*shiftAt(t - 1), batch);
    }
}

void CollectedModule::recordOutput(qint64 t, CollectedBatch &batch) {
    if (setup_.arcOutPer <= 0)
        return;
    window_.push_back({t, c_.wes, c_.wnum});
    while (window_.size() > 1 && window_.front().t < t - setup_.arcOutTime)
        window_.pop_front();
    const Sample &from = window_.front();
    // A single sample spans no time yet, and the rate below would divide by zero.
    if (t % setup_.arcOutPer != 0 || from.t == t)
        return;
    // Stored units per hour, as the trends read it (OUTWES × WMUL / 1000 is kg/h).
    const double perHour = double(PlantClock::HourSeconds) / double(t - from.t);
    // A rise of 500 units over 600 s is multiplied by 6 and stored as 3000.
    batch.AddRow(collected::ArcOut,
                 {setup_.idm, c_.outRec, stamp(t), double(c_.wes - from.wes) * perHour,
                  double(c_.wnum - from.wnum) * perHour});
    c_.outRec = (c_.outRec + 1) % setup_.arcOutSize;
}

void CollectedModule::Current(qint64 t, CollectedBatch &batch) const {
    // On a whole hour this is t itself: Step has just closed the hour before, and the new one
    // starts with amounts of zero.
    const qint64 begin = t - t % PlantClock::HourSeconds;
    const int idm = setup_.idm;
    const qint64 period = hourPeriodOf(begin);
    const qint64 wes = c_.wes - c_.hourWes;
    const qint64 wnum = c_.wnum - c_.hourWnum;
    batch.AddHour(shiftPeriodAt(begin),
                  {idm, period, stamp(begin), stamp(begin + PlantClock::HourSeconds), wes, wnum,
                   setup_.idProd, setup_.idBrig});
    batch.AddRow(collected::Main,
                 {idm, stamp(t), c_.wes, c_.wnum, running_ ? 1 : 0, setup_.idProd, setup_.idBrig});
    batch.AddRow(collected::MainHr,
                 {idm, period, stamp(t), wes, wnum, setup_.idProd, setup_.idBrig});
    batch.AddRow(collected::ArcIdx, {idm, c_.valRec, c_.outRec, c_.statusRec});
}

std::optional<CollectedModule::ShiftDay> CollectedModule::shiftAt(qint64 s) const {
    const QDateTime t = stamp(s);
    for (const InputShift &shift : setup_.shifts)
        for (const QDate &d : {t.date(), t.date().addDays(-1)}) {
            // The day before is tried too, because a shift that began then may run past midnight:
            // 03:00 can lie in yesterday's 22:00 to 06:00.
            const ShiftMoments b = ShiftBounds(d, shift.timeBeg, shift.timeEnd);
            if (b.begin <= t && t <= b.end)
                return ShiftDay{d, shift};
        }
    return std::nullopt;
}

// 0 stands for no shift. Step compares these periods to notice a shift ending inside an hour.
qint64 CollectedModule::shiftPeriodAt(qint64 s) const {
    const auto shift = shiftAt(s);
    return shift ? ShiftPeriod(shift->date, shift->shift.number) : 0;
}

void CollectedModule::addShiftTotal(const ShiftDay &s, CollectedBatch &batch) const {
    batch.AddShiftTotal({setup_.idm, s.date, s.shift, setup_.idProd, setup_.idBrig});
}
