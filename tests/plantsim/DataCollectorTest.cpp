#include "plantsim/DataCollector.h"

#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "input/ShiftTotals.h"
#include "input/StatPeriods.h"
#include "plantsim/PlantClock.h"
#include "tests/db/schema/TempDatabase.h"
#include "tests/plantsim/CollectedHours.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>

namespace {

// Modules of the fixture: a plain one, one with tiny cyclic archives, one a user corrects.
constexpr int Plain = 1, Tiny = 2, Corrected = 3;
constexpr int TinyValues = 7, TinyOutputs = 3;
constexpr qint64 HourSec = PlantClock::HourSeconds;
// Eight shifts of three hours, so that a few seconds at 3600 times close several.
constexpr int ShiftHours = 3;
constexpr int RunHours = 10;

InputShift shiftAt(const QDateTime &t) {
    const int number = t.time().hour() / ShiftHours + 1;
    const int beg = (number - 1) * ShiftHours * 100;
    return {number, QString(), beg, beg + (ShiftHours - 1) * 100 + 59};
}

// One collection run, made once for the program: the plant's clock at 3600 times, the
// collector's attachment killed twice in the middle, a shift ahead corrected by hand before.
class Collection : public ::testing::Test {
  protected:
    // The parameterised suites share the run: it is made on the first call.
    static void SetUpTestSuite() {
        if (db_)
            return;
        db_ = new TempDatabase;
        CreatePlantDatabase(db_->params);
        reader_ = new fb::Database;
        reader_->attach(db_->params);
        reader_->executeImmediate("INSERT INTO SMENALIST (IDSL, NAME) VALUES (1, 'three')");
        reader_->executeImmediate("INSERT INTO PRODUCT (IDPROD, NAME) VALUES (4, 'P')");
        reader_->executeImmediate("INSERT INTO BRIGADA (IDBRIG, NAME) VALUES (5, 'B')");
        for (int n = 1; n <= 24 / ShiftHours; ++n) {
            const InputShift s = shiftAt(QDateTime(QDate(2025, 1, 1), QTime((n - 1) * 3, 0)));
            reader_->executeImmediate(
                QString("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                        "VALUES (%1, 1, %1, %2, %3)")
                    .arg(n)
                    .arg(s.timeBeg)
                    .arg(s.timeEnd));
        }
        for (const auto &[idm, values, outputs] :
             {std::tuple{Plain, 100000, 100000}, std::tuple{Tiny, TinyValues, TinyOutputs},
              std::tuple{Corrected, 100000, 100000}})
            reader_->executeImmediate(
                QString("INSERT INTO MODULES (IDM, IDMT, NAME, IDSL, WMUL, WNORM, ARCVALSIZE, "
                        "ARCOUTSIZE, ARCOUTPER, ARCOUTTIME, IDPROD, IDBRIG) "
                        "VALUES (%1, 29, 'M%1', 1, 10, 3000, %2, %3, 300, 900, 4, 5)")
                    .arg(idm)
                    .arg(values)
                    .arg(outputs));

        const qint64 start = PlantClock::WallNow();
        corrected_ = PlantClock::Stamp(start + 5 * HourSec);
        ShiftTotalEntry entry;
        entry.idm = Corrected;
        entry.date = corrected_.date();
        entry.shift = shiftAt(corrected_);
        entry.kgText = "12.34";
        entry.countText = "7";
        entry.idUser = 1;
        SaveShiftTotal(*reader_, entry);

        CollectorOptions options;
        options.speed = 3600;
        options.samplePeriod = 60;
        options.cycleMs = 200;
        DataCollector collector(db_->params, options);
        collector.Run();
        for (const int hours : {2, 4}) {
            reachAtLeast(start + hours * HourSec);
            // The collector attaches only to write: kill its attachments until a write broke.
            const int failed = collector.FailedWrites();
            const auto fuse = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (collector.FailedWrites() == failed && std::chrono::steady_clock::now() < fuse)
                reader_->executeImmediate("DELETE FROM MON$ATTACHMENTS "
                                          "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
        }
        reachAtLeast(start + RunHours * HourSec);
        failedWrites_ = collector.FailedWrites();
    }

  public:
    static void Release() {
        delete reader_;
        delete db_;
    }

  protected:
    // Waits for the collection to have committed the plant's second `t`.
    static void reachAtLeast(qint64 t) {
        const auto fuse = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < fuse) {
            const QVariant dt = Scalar(*reader_, "SELECT DT FROM MAIN WHERE IDM=1");
            if (!dt.isNull() && PlantClock::Seconds(dt.toDateTime()) >= t)
                return;
            QThread::msleep(50);
        }
        FAIL() << "the collection did not reach " << PlantClock::Stamp(t).toString().toStdString();
    }

    static qint64 value(const QString &sql, const QVariantList &args) {
        return Scalar(*reader_, sql, args).toLongLong();
    }

    static TempDatabase *db_;
    static fb::Database *reader_;
    static QDateTime corrected_;
    static int failedWrites_;
};
TempDatabase *Collection::db_ = nullptr;
fb::Database *Collection::reader_ = nullptr;
QDateTime Collection::corrected_;
int Collection::failedWrites_ = 0;

class ReleaseCollection : public ::testing::Environment {
    void TearDown() override { Collection::Release(); }
};
const auto *const releaseCollection = ::testing::AddGlobalTestEnvironment(new ReleaseCollection);

TEST_F(Collection, WholeHoursCarryTheCounterDifference) {
    // Nothing lost or doubled across the killed attachments.
    EXPECT_GE(failedWrites_, 2) << "the killed attachments went unnoticed";
    ExpectWholeHours(*reader_, Plain, RunHours - 2);
    // Each hour is of the running product and brigade, and is what MAINHR counted for it.
    for (const QVariantList &h :
         Rows(*reader_, "SELECT H.PERTYPE, H.IDPROD, H.IDBRIG, H.WES, H.WNUM, M.WES, M.WNUM "
                        "FROM STATHR H JOIN MAINHR M ON M.IDM = H.IDM AND M.PERIOD = H.PERIOD "
                        "WHERE H.IDM = 1")) {
        EXPECT_EQ(h[0].toInt(), 1);
        EXPECT_EQ(h[1].toInt(), 4);
        EXPECT_EQ(h[2].toInt(), 5);
        EXPECT_EQ(h[5], h[3]);
        EXPECT_EQ(h[6], h[4]);
    }
}

TEST_F(Collection, OutputIsTheRateOverItsWindow) {
    // Every ARCOUTPER (300 s) the rate per hour over the last ARCOUTTIME (900 s), in stored units
    // as the trends read it.
    const QList<QVariantList> outputs =
        Rows(*reader_, "SELECT O.DT, O.OUTWES, E.WES - B.WES, O.OUTNUM, E.WNUM - B.WNUM "
                       "FROM ARCOUT O JOIN ARCVAL E ON E.IDM = O.IDM AND E.DT = O.DT "
                       "JOIN ARCVAL B ON B.IDM = O.IDM AND B.DT = DATEADD(-900 SECOND TO O.DT) "
                       "WHERE O.IDM = 1 ORDER BY O.DT");
    ASSERT_GE(outputs.size(), (RunHours - 1) * 12);
    for (const QVariantList &o : outputs) {
        EXPECT_EQ(o[0].toDateTime().time().minute() % 5, 0);
        EXPECT_NEAR(o[1].toDouble(), o[2].toDouble() * 4, 0.001);
        EXPECT_NEAR(o[3].toDouble(), o[4].toDouble() * 4, 0.001);
    }
}

TEST_F(Collection, ShiftRowsAreTheSumOfTheirHours) {
    // Ended shifts and the running one alike: the sum of their closed hours.
    const QList<QVariantList> shifts =
        Rows(*reader_, "SELECT PERIOD, PERTYPE, DTBEG, WES, WNUM FROM STAT "
                       "WHERE IDM = 1 AND PERTYPE BETWEEN 11 AND 19 ORDER BY PERIOD");
    ASSERT_GE(shifts.size(), RunHours / ShiftHours - 1);
    for (const QVariantList &s : shifts) {
        const QDateTime beg = s[2].toDateTime();
        const InputShift shift = shiftAt(beg);
        EXPECT_EQ(s[0].toLongLong(), ShiftPeriod(beg.date(), shift.number));
        EXPECT_EQ(s[1].toInt(), ShiftPerType(shift.number));
        const PeriodRange hours = ShiftHourRange(beg.date(), shift.timeBeg, shift.timeEnd);
        const QVariantList args = {hours.first, hours.last};
        EXPECT_EQ(s[3].toLongLong(),
                  value("SELECT SUM(WES) FROM STATHR WHERE IDM = 1 AND "
                        "PERIOD BETWEEN ? AND ? AND DTEND <= (SELECT DT FROM MAIN WHERE IDM = 1)",
                        args));
        EXPECT_EQ(s[4].toLongLong(),
                  value("SELECT SUM(WNUM) FROM STATHR WHERE IDM = 1 AND "
                        "PERIOD BETWEEN ? AND ? AND DTEND <= (SELECT DT FROM MAIN WHERE IDM = 1)",
                        args));
    }
    // The day rows are rebuilt from the shifts as manual input rebuilds them.
    const QDate first = shifts.first()[2].toDateTime().date();
    const PeriodRange day = ShiftsOfDay(first);
    EXPECT_EQ(value("SELECT WES FROM STAT WHERE IDM = 1 AND PERIOD = ?", {DayPeriod(first)}),
              value("SELECT SUM(WES) FROM STAT WHERE IDM = 1 AND PERIOD BETWEEN ? AND ?",
                    {day.first, day.last}));
}

TEST_F(Collection, ShiftCorrectedByHandKeepsTheUsersFigures) {
    const InputShift shift = shiftAt(corrected_);
    const qint64 period = ShiftPeriod(corrected_.date(), shift.number);
    // The same shift of the other module was collected, so the collection went past it.
    ASSERT_GT(value("SELECT WES FROM STAT WHERE IDM = 1 AND PERIOD = ?", {period}), 0);
    EXPECT_EQ(Rows(*reader_,
                   QString("SELECT WES, WNUM FROM STAT WHERE IDM = 3 AND PERIOD = %1").arg(period)),
              (QList<QVariantList>{{qint64(1234), 7}}));
    const PeriodRange hours = ShiftHourRange(corrected_.date(), shift.timeBeg, shift.timeEnd);
    EXPECT_EQ(value("SELECT COUNT(*) FROM STATHR WHERE IDM = 3 AND PERIOD BETWEEN ? AND ?",
                    {hours.first, hours.last}),
              0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM STATLOG WHERE IDM = 3", {}), 1);
    // The hours outside it were collected.
    EXPECT_GT(value("SELECT COUNT(*) FROM STATHR WHERE IDM = 3 AND PERIOD > ?", {hours.last}), 0);
}

struct CyclicArchive {
    const char *table;
    const char *next; // ARCIDX's column
    int size;
};

class CyclicArchives : public Collection, public ::testing::WithParamInterface<CyclicArchive> {};

TEST_P(CyclicArchives, WrapAtTheirSize) {
    const CyclicArchive a = GetParam();
    const QVariantList recs =
        Rows(*reader_,
             QString("SELECT COUNT(*), MIN(REC), MAX(REC) FROM %1 WHERE IDM = 2").arg(a.table))
            .value(0);
    EXPECT_EQ(recs, (QVariantList{qint64(a.size), 0, a.size - 1}));
    // ARCIDX names the record after the newest, which is the oldest one.
    const int next = int(value(QString("SELECT %1 FROM ARCIDX WHERE IDM = 2").arg(a.next), {}));
    const int newest = int(value(
        QString("SELECT FIRST 1 REC FROM %1 WHERE IDM = 2 ORDER BY DT DESC").arg(a.table), {}));
    EXPECT_EQ(next, (newest + 1) % a.size);
}

INSTANTIATE_TEST_SUITE_P(Archives, CyclicArchives,
                         ::testing::Values(CyclicArchive{"ARCVAL", "ARCVALREC", TinyValues},
                                           CyclicArchive{"ARCOUT", "ARCOUTREC", TinyOutputs}));

} // namespace
