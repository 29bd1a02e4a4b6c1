#pragma once

#include "input/ShiftTotals.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <vector>

namespace fb {
class Transaction;
}

// What one collection cycle writes. Every row is keyed, so writing a batch again after a failed
// or unconfirmed commit leaves the same rows, never a second copy.
struct CollectedBatch {
    struct Upsert {
        const QString *sql;
        QVariantList values;
    };
    // An hourly row; not written into a shift corrected by hand.
    struct Hour {
        qint64 shiftPeriod;
        QVariantList values; // IDM, PERIOD, DTBEG, DTEND, WES, WNUM, IDPROD, IDBRIG
    };
    // A shift's total from its hours, the day, month and year rows rebuilt after it.
    struct ShiftTotal {
        int idm;
        QDate date;
        InputShift shift;
        int idProd;
        int idBrig;
    };
    // In the order they happened: an hour before the shift it closes.
    struct Entry {
        enum Kind { Row, HourRow, Shift } kind;
        Upsert row;
        Hour hour;
        ShiftTotal shift;
    };

    void AddRow(const QString &sql, QVariantList values);
    void AddHour(qint64 shiftPeriod, QVariantList values);
    void AddShiftTotal(ShiftTotal shift);
    void Append(CollectedBatch &&later);
    bool Empty() const { return entries.empty(); }
    size_t Size() const { return entries.size(); }

    // Everything in the caller's transaction; the caller commits. Throws Error.
    void Write(fb::Transaction &trn) const;

    std::vector<Entry> entries;
};

// The statements of the rows.
namespace collected {
extern const QString ArcVal, ArcOut, ArcStatus, ArcIdx, Main, MainHr;
}
