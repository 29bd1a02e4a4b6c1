/*
 * Collects the rows of a collection cycle in memory and writes them later through a transaction
 * its caller owns. The Add methods put tagged entries into one list, and Write replays it in
 * order, because a shift's total is computed from hours that earlier entries have just stored. An
 * hourly row is skipped when its shift was corrected by hand. Write leaves the list as it is, so
 * the same batch can be written again.
 */
#include "plantsim/CollectedBatch.h"

#include "db/Fb.h"

#include <map>
#include <memory>

namespace collected {
const QString ArcVal =
    QStringLiteral("UPDATE OR INSERT INTO ARCVAL (IDM, REC, DT, WES, WNUM) VALUES (?, ?, ?, ?, ?) "
                   "MATCHING (IDM, REC)");
const QString ArcOut = QStringLiteral(
    "UPDATE OR INSERT INTO ARCOUT (IDM, REC, DT, OUTWES, OUTNUM) VALUES (?, ?, ?, ?, ?) "
    "MATCHING (IDM, REC)");
const QString ArcStatus =
    QStringLiteral("UPDATE OR INSERT INTO ARCSTATUS (IDM, REC, DT, STATUS1, STATUS2, STATUS3) "
                   "VALUES (?, ?, ?, ?, 0, 0) MATCHING (IDM, REC)");
const QString ArcIdx = QStringLiteral(
    "UPDATE OR INSERT INTO ARCIDX (IDM, ARCVALREC, ARCOUTREC, ARCSTATUSREC) VALUES (?, ?, ?, ?) "
    "MATCHING (IDM)");
const QString Main =
    QStringLiteral("UPDATE OR INSERT INTO MAIN (IDM, DT, WES, WNUM, STATE, IDPROD, IDBRIG) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) MATCHING (IDM)");
const QString MainHr =
    QStringLiteral("UPDATE OR INSERT INTO MAINHR (IDM, PERIOD, DT, WES, WNUM, IDPROD, IDBRIG) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) MATCHING (IDM, PERIOD)");
} // namespace collected

namespace {
// PERTYPE is the literal 1, so nine columns take eight parameters, in the order of Hour::values.
const QString kHourSql = QStringLiteral(
    "UPDATE OR INSERT INTO STATHR (IDM, PERIOD, PERTYPE, DTBEG, DTEND, WES, WNUM, IDPROD, IDBRIG) "
    "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?) MATCHING (IDM, PERIOD)");
}

// Keeps the address of sql, not a copy: the string must outlive the batch, as the constants in
// collected do.
void CollectedBatch::AddRow(const QString &sql, QVariantList values) {
    entries.push_back({Entry::Row, {&sql, std::move(values)}, {}, {}});
}

void CollectedBatch::AddHour(qint64 shiftPeriod, QVariantList values) {
    entries.push_back({Entry::HourRow, {}, {shiftPeriod, std::move(values)}, {}});
}

void CollectedBatch::AddShiftTotal(ShiftTotal shift) {
    entries.push_back({Entry::Shift, {}, {}, std::move(shift)});
}

void CollectedBatch::Append(CollectedBatch &&later) {
    entries.insert(entries.end(), std::make_move_iterator(later.entries.begin()),
                   std::make_move_iterator(later.entries.end()));
    // Moving the elements out does not shorten the vector; without this, later would keep as many
    // emptied entries.
    later.entries.clear();
}

void CollectedBatch::Write(fb::Transaction &trn) const {
    // Each statement prepared once per batch: a cycle at high speed writes thousands of rows.
    std::map<const QString *, std::unique_ptr<fb::Statement>> prepared;
    const auto run = [&](const QString &sql, const QVariantList &values) {
        // Keyed by the string's address: rows share a statement when they name the same constant.
        auto &st = prepared[&sql];
        if (!st)
            st = std::make_unique<fb::Statement>(trn, sql);
        for (int i = 0; i < values.size(); ++i)
            st->setParam(i, values[i]);
        st->execute();
    };
    std::map<std::pair<int, qint64>, bool> byHand;
    for (const Entry &e : entries) {
        switch (e.kind) {
        case Entry::Row:
            run(*e.row.sql, e.row.values);
            break;
        case Entry::HourRow: {
            const int idm = e.hour.values.value(0).toInt();
            // The answer is kept per module and shift for this Write, so many hours of one shift
            // ask the database once.
            const auto key = std::make_pair(idm, e.hour.shiftPeriod);
            auto found = byHand.find(key);
            if (found == byHand.end())
                found = byHand.emplace(key, CorrectedByHand(trn, idm, e.hour.shiftPeriod)).first;
            if (!found->second)
                run(kHourSql, e.hour.values);
            break;
        }
        case Entry::Shift:
            CollectShiftFromHours(trn, e.shift.idm, e.shift.date, e.shift.shift, e.shift.idProd,
                                  e.shift.idBrig);
            break;
        }
    }
}
