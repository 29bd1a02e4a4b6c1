/*
 * Simulates the output of each enabled module hour by hour and stores it the way the statistics
 * tables hold it. StatisticsWriter walks days and shifts in time order: an hour is drawn at
 * random, written, added to the running counters and summed into shift, day, month and year
 * totals, so the levels agree. Its prepared inserts serve all modules, and write() resets the
 * per-module state first. The current hour and the archive positions go last, since they build on
 * the final counters.
 */
#include "db/schema/DemoStatistics.h"

#include "db/schema/DemoLayout.h"
#include "db/schema/DemoRows.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int ArchiveDays = 3;
constexpr int ArchiveStepMinutes = 10;

enum PerType { Day = 1, Month = 2, Year = 3, Shift = 10 };

// Wall-clock stamps without daylight-saving gaps: every hour of the calendar exists once.
QDateTime at(const QDate &d, int hhmm) {
    return QDateTime(d, QTime(hhmm / 100, hhmm % 100), Qt::UTC);
}

// 5 March 2024 gives 20240305, and 14:00 on it gives hour 2024030514, which fits a 32-bit int
// through the year 2147.
int dayPeriod(const QDate &d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
int hourPeriod(const QDateTime &t) { return dayPeriod(t.date()) * 100 + t.time().hour(); }

// Output per hour of a period, three decimals, as the totals of manual input are written.
double perHour(qint64 value, const QDateTime &beg, const QDateTime &end) {
    // A shift ends at 59.999 seconds, so its hours fall just short of whole; rounding to three
    // decimals evens that out.
    const double hours = beg.msecsTo(end) / 3600000.0;
    return hours > 0 ? std::round(value / hours * 1000) / 1000 : 0.0;
}

struct Total {
    qint64 wes = 0;
    qint64 wnum = 0;
    QDateTime beg;
    QDateTime end;

    void add(qint64 w, qint64 n, const QDateTime &b, const QDateTime &e) {
        wes += w;
        wnum += n;
        if (!beg.isValid() || b < beg)
            beg = b;
        if (!end.isValid() || e > end)
            end = e;
    }
};

class StatisticsWriter {
  public:
    StatisticsWriter(fb::Transaction &trn, const QDateTime &end, int days)
        : end_(end), first_(end.date().addDays(-days)), archiveFrom_(end.addDays(-ArchiveDays)),
          hours_(trn, "STATHR",
                 {"IDM", "PERIOD", "PERTYPE", "DTBEG", "DTEND", "WES", "WNUM", "IDPROD", "IDBRIG"}),
          stat_(trn, "STAT",
                {"IDM", "PERTYPE", "PERIOD", "DTBEG", "DTEND", "WES", "WNUM", "SWBEG", "SWEND",
                 "WNBEG", "WNEND", "OUTWES", "OUTNUM", "IDPROD", "IDBRIG"}),
          idle_(trn, "STATIDLE", {"ID", "IDM", "DTBEG", "DTEND", "COMMENT"}),
          arcval_(trn, "ARCVAL", {"IDM", "REC", "DT", "WES", "WNUM"}),
          arcout_(trn, "ARCOUT", {"IDM", "REC", "DT", "OUTWES", "OUTNUM"}),
          arcstatus_(trn, "ARCSTATUS", {"IDM", "REC", "DT", "STATUS1", "STATUS2", "STATUS3"}),
          arcidx_(trn, "ARCIDX", {"IDM", "ARCVALREC", "ARCOUTREC", "ARCSTATUSREC"}),
          main_(trn, "MAIN", {"IDM", "DT", "WES", "WNUM", "STATE"}),
          mainhr_(trn, "MAINHR", {"IDM", "PERIOD", "DT", "WES", "WNUM"}) {}

    void write(const DemoModule &m) {
        module_ = &m;
        // Seeded by module number, so the same module over the same hours gives the same data on
        // each run, and one module's draws do not disturb another's.
        rnd_.seed(quint32(m.id));
        counter_ = rnd_.bounded(1000000);
        countCounter_ = rnd_.bounded(10000);
        valRec_ = outRec_ = statusRec_ = 0;
        // Matches neither state 0 nor 1, so the first archived hour writes a status record.
        running_ = -1;
        idleBeg_ = {};
        stopLeft_ = 0;
        days_.clear();
        months_.clear();
        years_.clear();

        std::vector<DemoShift> shifts = DemoScheduleById(m.scheduleId).shifts;
        // The counters have to grow in time order, so shifts are walked by start time whatever
        // order the schedule lists them in.
        std::sort(shifts.begin(), shifts.end(),
                  [](const DemoShift &a, const DemoShift &b) { return a.timeBeg < b.timeBeg; });
        for (QDate d = first_; d <= end_.date(); d = d.addDays(1))
            for (const DemoShift &s : shifts)
                writeShift(d, s, int(shifts.size()));
        // A stop still open after the last full hour ends at end_; otherwise it would never be
        // written.
        closeIdle(end_);
        writeTotals(days_, Day);
        writeTotals(months_, Month);
        writeTotals(years_, Year);
        writeCurrent();
    }

  private:
    void writeShift(const QDate &d, const DemoShift &s, int shiftsPerDay) {
        const QDateTime beg = at(d, s.timeBeg);
        QDateTime end = at(d, s.timeEnd).addMSecs(59999);
        // A night shift from 2000 to 759 ends before it starts, so its end moves to the next day.
        // Its hours after midnight still count for day d, in the totals as well as for brigade and
        // product.
        if (end < beg)
            end = end.addDays(1);
        const int brigade = DemoBrigade(d, s.number, shiftsPerDay);
        const int product = DemoProduct(*module_, d);

        Total shift;
        const qint64 counterBeg = counter_;
        const qint64 countBeg = countCounter_;
        for (QDateTime h = at(d, s.timeBeg / 100 * 100); h < end; h = h.addSecs(3600)) {
            if (h.addSecs(3600) > end_)
                break;
            const auto [wes, wnum] = hourOutput(h);
            hours_.add(
                {module_->id, hourPeriod(h), 1, h, h.addSecs(3600), wes, wnum, product, brigade});
            shift.add(wes, wnum, beg, end);
            trackIdle(h, wes == 0);
            // Archives start from the counter value at the beginning of the hour, so they come
            // before the counters move on.
            if (h >= archiveFrom_)
                writeArchives(h, wes, wnum);
            counter_ += wes;
            countCounter_ += wnum;
        }
        if (!shift.beg.isValid())
            return;
        // STAT is keyed by module and period alone; nine digits here, such as 202403052, keep
        // shifts apart from days (8), months (6) and years (4).
        const int period = dayPeriod(d) * 10 + s.number;
        stat_.add({module_->id, Shift + s.number, period, beg, end, shift.wes, shift.wnum,
                   counterBeg, counter_, countBeg, countCounter_, perHour(shift.wes, beg, end),
                   perHour(shift.wnum, beg, end), product, brigade});
        days_[dayPeriod(d)].add(shift.wes, shift.wnum, beg, end);
        months_[d.year() * 100 + d.month()].add(shift.wes, shift.wnum, beg, end);
        years_[d.year()].add(shift.wes, shift.wnum, beg, end);
    }

    // Output of one hour in stored units with its number of weighings; 0 while stopped.
    std::pair<qint64, qint64> hourOutput(const QDateTime &h) {
        // A running module stops with a chance of 1 in 160, for 1 to 3 hours, this one included.
        // No new stop is drawn while one lasts.
        if (stopLeft_ == 0 && rnd_.bounded(160) == 0)
            stopLeft_ = 1 + rnd_.bounded(3);
        if (stopLeft_ > 0) {
            --stopLeft_;
            return {0, 0};
        }
        const int hour = h.time().hour();
        const double nightFactor = hour < 6 ? 0.8 : 1.0;
        const double kg = module_->kgPerHour * nightFactor * (0.75 + 0.5 * rnd_.generateDouble());
        // 500 kg with a wmul of 100 is stored as 5000; with batches of 50 kg it makes 10
        // weighings, and at least one is counted.
        const qint64 wes = std::llround(kg * 1000 / module_->wmul);
        const qint64 wnum = std::max<qint64>(1, std::llround(kg / module_->kgPerBatch));
        return {wes, wnum};
    }

    void trackIdle(const QDateTime &h, bool stopped) {
        if (stopped && !idleBeg_.isValid())
            idleBeg_ = h;
        else if (!stopped)
            closeIdle(h);
    }

    void closeIdle(const QDateTime &at) {
        if (!idleBeg_.isValid())
            return;
        static const QStringList comments = {
            QString::fromUtf8("Плановый ремонт"), QString::fromUtf8("Нет сырья"),
            QString::fromUtf8("Авария электропитания"), QString::fromUtf8("Чистка бункера"),
            QString::fromUtf8("Смена рецепта")};
        // Some stops are still waiting for the operator's comment.
        const QVariant comment =
            idleId_ % 3 == 2 ? QVariant() : QVariant(comments[idleId_ % comments.size()]);
        // The tests above use idleId_ before it grows, so records 3, 6, 9 go without a comment.
        // The number runs on across modules because ID alone is the table's key.
        idle_.add({++idleId_, module_->id, idleBeg_, at, comment});
        idleBeg_ = {};
    }

    void writeArchives(const QDateTime &h, qint64 wes, qint64 wnum) {
        const int state = wes > 0 ? 1 : 0;
        if (state != running_) {
            arcstatus_.add({module_->id, statusRec_++, h, state, 0, 0});
            running_ = state;
        }
        const int steps = 60 / ArchiveStepMinutes;
        for (int i = 0; i < steps; ++i) {
            const QDateTime t = h.addSecs(60 * ArchiveStepMinutes * i);
            // Multiplying before dividing keeps the integer steps right: with wes 100, step 3 of 6
            // adds 50, while 100 / 6 * 3 would add 48.
            arcval_.add({module_->id, valRec_++, t, counter_ + wes * i / steps,
                         countCounter_ + wnum * i / steps});
            arcout_.add({module_->id, outRec_++, t, double(wes), double(wnum)});
        }
    }

    void writeTotals(const std::map<int, Total> &totals, int perType) {
        // The last two zeros are the "none" product and brigade, as a total can span several of
        // each.
        for (const auto &[period, t] : totals)
            stat_.add({module_->id, perType, period, t.beg, t.end, t.wes, t.wnum, 0, 0, 0, 0,
                       perHour(t.wes, t.beg, t.end), perHour(t.wnum, t.beg, t.end), 0, 0});
    }

    // The counters and the hour in progress, as the data server holds them now; its archive
    // records too, so that a collection going on from now joins the history without a gap.
    void writeCurrent() {
        const QDateTime hour(end_.date(), QTime(end_.time().hour(), 0), Qt::UTC);
        const auto doneBy = [this, &hour](const QDateTime &t) {
            const double part = hour.secsTo(t) / 3600.0;
            return std::pair{std::llround(module_->kgPerHour * part * 1000 / module_->wmul),
                             std::llround(module_->kgPerHour * part / module_->kgPerBatch)};
        };
        const auto [wesPerHour, wnumPerHour] = doneBy(hour.addSecs(3600));
        // At 14:25 this writes 14:00, 14:10 and 14:20.
        for (QDateTime t = hour; t <= end_; t = t.addSecs(60 * ArchiveStepMinutes)) {
            const auto [wes, wnum] = doneBy(t);
            arcval_.add({module_->id, valRec_++, t, counter_ + wes, countCounter_ + wnum});
            arcout_.add({module_->id, outRec_++, t, double(wesPerHour), double(wnumPerHour)});
        }
        const auto [wes, wnum] = doneBy(end_);
        main_.add({module_->id, end_, counter_ + wes, countCounter_ + wnum, 1});
        mainhr_.add({module_->id, hourPeriod(hour), end_, wes, wnum});
        // The record counters already stand one past the last record, which is the next slot to
        // write.
        arcidx_.add({module_->id, valRec_, outRec_, statusRec_});
    }

    const QDateTime end_;
    const QDate first_;
    const QDateTime archiveFrom_;
    RowInserter hours_, stat_, idle_, arcval_, arcout_, arcstatus_, arcidx_, main_, mainhr_;

    const DemoModule *module_ = nullptr;
    QRandomGenerator rnd_;
    qint64 counter_ = 0;
    qint64 countCounter_ = 0;
    int valRec_ = 0, outRec_ = 0, statusRec_ = 0;
    int running_ = -1;
    int stopLeft_ = 0;
    int idleId_ = 0;
    QDateTime idleBeg_;
    std::map<int, Total> days_, months_, years_;
};

} // namespace

void FillDemoStatistics(fb::Transaction &trn, const QDateTime &end, int days) {
    // Keeps the wall-clock digits and only relabels them as UTC, so that end compares correctly
    // with the stamps made by at().
    StatisticsWriter writer(trn, QDateTime(end.date(), end.time(), Qt::UTC), days);
    for (const DemoModule &m : DemoModules())
        if (m.enabled && m.kgPerHour > 0)
            writer.write(m);
}
