#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// One shift of a module's schedule as manual input uses it (SMENAS).
struct InputShift {
    int number = 1; // SMENANUM
    QString name;
    int timeBeg = 0; // hhnn
    int timeEnd = 0; // hhnn, the last minute of the shift
};

// A shift total as STAT holds it, in stored units.
struct StoredTotal {
    qint64 wes = 0;
    qint32 wnum = 0;
};

// What an editor showed of a shift total before a new one was typed: a stored total or none.
struct ShownTotal {
    std::optional<StoredTotal> stored;
};

// What "Запись" writes: one module's shift of one date, the weight typed in kg.
struct ShiftTotalEntry {
    int idm = 0;
    QDate date;
    InputShift shift;
    QString kgText;    // read as ReadTypedWeight reads it
    QString countText; // read loosely as a whole number
    int idUser = 0;    // STATLOG.IDUSER
    // Written only while the total is still as shown; unset for a writer that showed nothing.
    std::optional<ShownTotal> shown = {};
};

// What was written, for the caller to show.
struct SavedShiftTotal {
    qint64 period = 0;
    int perType = 0;
    qint64 wes = 0;
    qint32 wnum = 0;
    bool inserted = false; // no STAT row existed before
};

// MODULES.WMUL of the module; 0 when missing or NULL.
double ModuleWmul(fb::Database &db, int idm);

// STAT.WES and WNUM of the module's period; nullopt when there is no row or WES is NULL.
std::optional<StoredTotal> ReadShiftTotal(fb::Database &db, int idm, qint64 period);

// The shift total's save: updates or inserts the STAT row, writes the STATLOG audit row (old
// values NULL for a new row) and recomputes the day, month and year totals, all in one
// transaction: they commit together or not at all. A save of the figures already stored writes
// no audit row. Throws Error, nothing written: WeightRefused for a weight ReadTypedWeight
// refuses, RowConflict when the total is no longer as `shown`.
SavedShiftTotal SaveShiftTotal(fb::Database &db, const ShiftTotalEntry &entry);

// Rebuilds the day, month and year STAT rows of the module from the shorter periods of date,
// inside the caller's transaction. Throws Error.
void RecomputePeriodTotals(fb::Transaction &trn, int idm, const QDate &date);

// True when a user changed the module's period by hand: STATLOG holds a row for it.
bool CorrectedByHand(fb::Transaction &trn, int idm, qint64 period);

// The shift's total as the data collection writes it, at each closed hour of the shift and at its
// end: the sum of its hourly rows, then the day, month and year totals rebuilt as a save does,
// inside the caller's transaction. A shift corrected by hand keeps the user's figures (false,
// nothing written but the longer totals). Throws Error.
bool CollectShiftFromHours(fb::Transaction &trn, int idm, const QDate &date,
                           const InputShift &shift, int idProd, int idBrig);
