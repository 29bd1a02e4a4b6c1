/*
 * Stores a module's shift totals in STAT and derives the day, month and year rows from them.
 * Figures come either from typed text through SaveShiftTotal, which opens its own transaction, or
 * from the hourly rows through CollectShiftFromHours, which works inside the caller's. Both write
 * the shift row first and finish with RecomputePeriodTotals, so the longer totals are summed from
 * figures of the same transaction. The two paths meet in STATLOG: a typed save that changes
 * figures leaves a row there, and the collection then keeps its hands off that shift.
 */
#include "input/ShiftTotals.h"

#include "base/expr/LooseNumber.h"
#include "db/Fb.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "input/StatPeriods.h"
#include "input/StatWeights.h"
#include "input/TypedWeight.h"
#include "shifts/ShortStatements.h"

namespace {

const QString kWmulSql = QStringLiteral("SELECT WMUL FROM MODULES WHERE IDM=?");

// One pass of the recomputation: which periods it sums and which it writes.
struct TotalPass {
    // Used by the insert alone; an update leaves the PERTYPE of the existing row as it is.
    int perType;
    // The range of shorter periods to add up, and below it the number of the longer period that
    // receives the sum.
    PeriodRange (*summed)(const QDate &);
    qint64 (*periodOf)(const QDate &);
};

// The order is essential: the month pass sums the day rows the first pass has just written, and
// the year pass sums the month rows. Run in another order, a changed shift would reach the longer
// totals only at a later recomputation.
const TotalPass kTotalPasses[] = {
    {kPerTypeDay, ShiftsOfDay, DayPeriod},
    {kPerTypeMonth, DaysOfMonth, MonthPeriod},
    {kPerTypeYear, MonthsOfYear, YearPeriod},
};

// Weight or count per hour of the period, with three decimals; 0 for an empty period.
QString perHour(qint64 sum, double hours) {
    // QString::number formats in the C locale, so the decimal sign is a point whatever the user's
    // settings. The hours test also covers an end before the start, which gives 0 instead of a
    // negative rate.
    return QString::number(hours > 0 ? double(sum) / hours : 0.0, 'f', 3);
}

// Sums one range of shorter periods and puts the result into the longer period's row, updating it
// or inserting it when it does not exist yet.
void recomputePass(fb::Transaction &trn, int idm, const QDate &date, const TotalPass &pass) {
    const PeriodRange range = pass.summed(date);
    const QVariantList sums = ReadFirstRowIn(
        trn,
        QStringLiteral("SELECT SUM(WES), SUM(WNUM), MIN(DTBEG), MAX(DTEND), COUNT(*) FROM STAT "
                       "WHERE IDM=? AND PERIOD>=? AND PERIOD<=?"),
        {idm, range.first, range.last});
    // An aggregate query returns a row even when nothing matched, so the count tells an empty
    // range from one that sums to zero. With nothing to sum, an existing longer row stays
    // untouched.
    if (sums.value(4).toLongLong() == 0)
        return;
    const qint64 wes = sums.value(0).toLongLong();
    const qint64 wnum = sums.value(1).toLongLong();
    const QDateTime begin = sums.value(2).toDateTime();
    const QDateTime end = sums.value(3).toDateTime();
    // The span runs from the earliest start to the latest end, so gaps between the summed periods
    // count as hours too.
    const double hours =
        begin.isValid() && end.isValid() ? double(begin.msecsTo(end)) / 3'600'000.0 : 0;
    // The period is named after the earliest summed start; rows without one name it by date.
    const qint64 period = pass.periodOf(begin.isValid() ? begin.date() : date);
    // An invalid time is bound as NULL.
    const QVariant dtBeg = begin.isValid() ? QVariant(begin) : QVariant();
    const QVariant dtEnd = end.isValid() ? QVariant(end) : QVariant();
    // The order serves both statements below: it follows the SET list of the update, and the
    // insert's columns after IDM, PERTYPE and PERIOD. The zeros go to SWBEG, SWEND, WNBEG and
    // WNEND.
    const QVariantList values = {
        dtBeg, dtEnd, wes, 0, 0, wnum, 0, 0, perHour(wes, hours), perHour(wnum, hours)};

    const qint64 updated = ExecuteIn(
        trn,
        QStringLiteral("UPDATE STAT SET DTBEG=?, DTEND=?, WES=?, SWBEG=?, SWEND=?, WNUM=?, "
                       "WNBEG=?, WNEND=?, OUTWES=?, OUTNUM=? WHERE IDM=? AND PERIOD=?"),
        values + QVariantList{idm, period});
    if (updated != 0)
        return;
    ExecuteIn(trn,
              QStringLiteral("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, SWBEG, "
                             "SWEND, WNUM, WNBEG, WNEND, OUTWES, OUTNUM) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              QVariantList{idm, pass.perType, period} + values);
}

} // namespace

double ModuleWmul(fb::Database &db, int idm) {
    return ReadFirstRow(db, kWmulSql, {idm}).value(0).toDouble();
}

std::optional<StoredTotal> ReadShiftTotal(fb::Database &db, int idm, qint64 period) {
    const QVariantList row = ReadFirstRow(
        db, QStringLiteral("SELECT WES, WNUM FROM STAT WHERE IDM=? AND PERIOD=?"), {idm, period});
    // A NULL weight means no total, while a NULL count beside a real weight reads as 0.
    if (row.isEmpty() || row.value(0).isNull())
        return std::nullopt;
    return StoredTotal{row.value(0).toLongLong(), qint32(row.value(1).toLongLong())};
}

SavedShiftTotal SaveShiftTotal(fb::Database &db, const ShiftTotalEntry &entry) {
    // One unit: a total written without its audit row, or day rows that no longer sum the
    // shifts, would be worse than no save at all.
    fb::Transaction trn(db, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    SavedShiftTotal saved;
    // Read in the save's own transaction, so the conversion and the figures compared below come
    // from one snapshot.
    const double wmul = ReadFirstRowIn(trn, kWmulSql, {entry.idm}).value(0).toDouble();
    const TypedWeight typed = ReadTypedWeight(entry.kgText, wmul, kShiftWesLargest);
    if (!typed.refusal.isEmpty())
        throw WeightRefused(typed.refusal);
    // For example, 12.5 kg with a WMUL of 10 becomes 12.5 × 1000 / 10 = 1250 stored units.
    saved.wes = KgToStored(typed.kg, wmul);
    saved.wnum = ReadWholeNumber(entry.countText);
    saved.period = ShiftPeriod(entry.date, entry.shift.number);
    saved.perType = ShiftPerType(entry.shift.number);
    // These moments go into a new STAT row and the audit row; an existing STAT row keeps its own
    // DTBEG and DTEND.
    const ShiftMoments bounds = ShiftBounds(entry.date, entry.shift.timeBeg, entry.shift.timeEnd);
    const QVariantList key = {entry.idm, saved.period};

    const QVariantList old = ReadFirstRowIn(
        trn, QStringLiteral("SELECT WES, WNUM FROM STAT WHERE IDM=? AND PERIOD=?"), key);
    // The snapshot read here stays what the update meets: a later commit of another user makes
    // the update fail with an update conflict.
    if (entry.shown) {
        // The same test as in ReadShiftTotal, so a row with a NULL weight matches an editor that
        // showed no total.
        const bool stored = !old.isEmpty() && !old.value(0).isNull();
        const auto &shown = entry.shown->stored;
        if (stored != shown.has_value() || (stored && (old.value(0).toLongLong() != shown->wes ||
                                                       old.value(1).toLongLong() != shown->wnum)))
            throw RowConflict(shown && !stored ? RowWrite::Gone : RowWrite::Changed);
    }
    // No updated row means the period has none yet, which selects the insert and empties the old
    // values of the audit row.
    saved.inserted =
        ExecuteIn(trn, QStringLiteral("UPDATE STAT SET WES=?, WNUM=? WHERE IDM=? AND PERIOD=?"),
                  QVariantList{saved.wes, saved.wnum} + key) == 0;
    if (saved.inserted)
        ExecuteIn(trn,
                  QStringLiteral("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {entry.idm, saved.perType, saved.period, bounds.begin, bounds.end, saved.wes,
                   saved.wnum});

    const QVariant oldWes = saved.inserted ? QVariant() : old.value(0);
    const QVariant oldWnum = saved.inserted ? QVariant() : old.value(1);
    // The audit log records changes; a save of the figures already stored is none.
    const bool unchanged = !oldWes.isNull() && oldWes.toLongLong() == saved.wes &&
                           !oldWnum.isNull() && oldWnum.toLongLong() == saved.wnum;
    // The audit row has a second effect: CorrectedByHand finds it, and the data collection no
    // longer overwrites this shift.
    if (!unchanged)
        ExecuteIn(
            trn,
            QStringLiteral("INSERT INTO STATLOG (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES1, WES2, "
                           "WNUM1, WNUM2, DTREC, IDUSER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {entry.idm, saved.perType, saved.period, bounds.begin, bounds.end, oldWes, saved.wes,
             oldWnum, saved.wnum, QDateTime::currentDateTime(), entry.idUser});

    // Runs for an unchanged save as well, and before the commit, so that the shift row and the
    // longer totals become visible to others together.
    RecomputePeriodTotals(trn, entry.idm, entry.date);
    scope.commit();
    return saved;
}

void RecomputePeriodTotals(fb::Transaction &trn, int idm, const QDate &date) {
    for (const TotalPass &pass : kTotalPasses)
        recomputePass(trn, idm, date, pass);
}

// Only the existence of a row matters, so the query selects a constant and stops at the first
// match.
bool CorrectedByHand(fb::Transaction &trn, int idm, qint64 period) {
    return !ReadFirstRowIn(trn,
                           QStringLiteral("SELECT FIRST 1 1 FROM STATLOG WHERE IDM=? AND PERIOD=?"),
                           {idm, period})
                .isEmpty();
}

bool CollectShiftFromHours(fb::Transaction &trn, int idm, const QDate &date,
                           const InputShift &shift, int idProd, int idBrig) {
    const qint64 period = ShiftPeriod(date, shift.number);
    const bool collected = !CorrectedByHand(trn, idm, period);
    if (collected) {
        const PeriodRange hours = ShiftHourRange(date, shift.timeBeg, shift.timeEnd);
        // Without hourly rows both sums are NULL and read as 0, so the shift row is still written,
        // with zero figures.
        const QVariantList sums = ReadFirstRowIn(
            trn,
            QStringLiteral(
                "SELECT SUM(WES), SUM(WNUM) FROM STATHR WHERE IDM=? AND PERIOD>=? AND PERIOD<=?"),
            {idm, hours.first, hours.last});
        const qint64 wes = sums.value(0).toLongLong();
        const qint64 wnum = sums.value(1).toLongLong();
        const ShiftMoments bounds = ShiftBounds(date, shift.timeBeg, shift.timeEnd);
        // The end carries 59.999 seconds: a shift from 0800 to 1559 lasts 28,799,999 ms, a hair
        // under 8 hours, and 8000 units still come out as 1000.000 per hour.
        const double h = double(bounds.begin.msecsTo(bounds.end)) / 3'600'000.0;
        // Matching on module and period replaces the whole row's figures, so repeated calls during
        // a shift never add up twice.
        ExecuteIn(trn,
                  QStringLiteral("UPDATE OR INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, "
                                 "WES, SWBEG, SWEND, WNUM, WNBEG, WNEND, OUTWES, OUTNUM, IDPROD, "
                                 "IDBRIG) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, ?, ?, ?, ?) "
                                 "MATCHING (IDM, PERIOD)"),
                  {idm, ShiftPerType(shift.number), period, bounds.begin, bounds.end, wes, wnum,
                   perHour(wes, h), perHour(wnum, h), idProd, idBrig});
    }
    // Also done for a shift corrected by hand, so the longer totals follow the user's figures.
    RecomputePeriodTotals(trn, idm, date);
    return collected;
}
