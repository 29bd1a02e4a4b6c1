/*
 * Stores shift schedules in SMENALIST and their shifts in SMENAS, and checks them before the
 * window closes. Selects go through ReadRows or ReadFirstRow, and plain writes through ExecuteOwn.
 * Writes that must notice another user's change run in writeOwn, which hands a RowWrite outcome to
 * requireWritten, and that throws RowConflict for anything but Written. An edit starts with
 * ReadShift, whose row version SaveShift later compares. The closing check reads all listed
 * schedules again, not the values on screen.
 */
#include "shifts/ShiftSchedules.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "db/Fb.h"
#include "db/GenerateId.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "shifts/ShortStatements.h"

namespace {

// Expects SMENANUM, NAME, TIMEBEG, TIMEEND and optionally the row version, in that order. With
// only four columns value(4) is an invalid QVariant, so the version stays empty.
ScheduleShift shiftOf(int id, const QVariantList &row) {
    return {{id, row.value(0).toInt(), row.value(2).toInt(), row.value(3).toInt()},
            row.value(1).toString(),
            row.value(4)};
}

// Runs `write` in a short write transaction of its own, committed when it returns.
template <typename Write> auto writeOwn(fb::Database &db, Write write) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    fb::Statement st(trn);
    // The outcome is only returned here, so the transaction is committed even when it is Gone or
    // Changed; the caller judges it afterwards. An exception from `write` skips the commit.
    const auto result = write(st);
    scope.commit();
    return result;
}

void requireWritten(RowWrite outcome) {
    if (outcome != RowWrite::Written)
        throw RowConflict(outcome);
}

// Keeps positions, so an index into the result is also an index into `shifts`.
QList<ShiftRow> rowsOf(const QList<ScheduleShift> &shifts) {
    QList<ShiftRow> rows;
    for (const ScheduleShift &s : shifts)
        rows << s.row;
    return rows;
}

// All corrections are worked out from the starts before the first write. Each end is written in
// its own transaction, so a failed one is reported and the rest still go on. With starts 800 and
// 2000 the ends become 1959 and 759.
void correctEnds(fb::Database &db, const QList<ShiftRow> &rows) {
    for (const ShiftEndCorrection &c : ShiftEndCorrections(rows)) {
        try {
            WriteShiftEnd(db, rows[c.index].id, c.timeEnd);
        } catch (const Error &e) {
            Dialogs::error(QStringLiteral("Ошибка записи времени конца смены!"), e);
        }
    }
}

} // namespace

QList<ScheduleItem> LoadSchedules(fb::Database &db) {
    QList<ScheduleItem> list;
    for (const QVariantList &row : ReadRows(db, QStringLiteral("SELECT IDSL, NAME FROM SMENALIST")))
        list << ScheduleItem{row.value(0).toInt(), row.value(1).toString()};
    return list;
}

QList<ScheduleShift> LoadScheduleShifts(fb::Database &db, int idsl) {
    QList<ScheduleShift> list;
    const auto rows = ReadRows(db,
                               QStringLiteral("SELECT IDSMENA, SMENANUM, NAME, TIMEBEG, TIMEEND "
                                              "FROM SMENAS WHERE IDSL=? ORDER BY SMENANUM"),
                               {idsl});
    // mid(1) drops IDSMENA so that the remaining columns stand where shiftOf expects them. No
    // version is selected here; an edit reads the shift again through ReadShift.
    for (const QVariantList &row : rows)
        list << shiftOf(row.value(0).toInt(), row.mid(1));
    return list;
}

int AddSchedule(fb::Database &db, const QString &name) {
    // The key is drawn before the insert, because the caller needs it to mark the new list item.
    const int idsl = int(GenerateId(db, QStringLiteral("GEN_SMENALIST_ID")));
    ExecuteOwn(db, QStringLiteral("INSERT INTO SMENALIST (IDSL, NAME) VALUES (?, ?)"),
               {idsl, name});
    return idsl;
}

void RenameSchedule(fb::Database &db, int idsl, const QString &shown, const QString &name) {
    requireWritten(writeOwn(db, [&](fb::Statement &st) {
        return UpdateRowIfUnchanged(
            st, QStringLiteral("SMENALIST"), {{QStringLiteral("IDSL"), idsl}},
            {{QStringLiteral("NAME"), shown}}, {{QStringLiteral("NAME"), name}});
    }));
}

void DeleteSchedule(fb::Database &db, int idsl) {
    requireWritten(writeOwn(db, [&](fb::Statement &st) {
        // The empty list means no old values are compared: only the key decides which row goes.
        return DeleteRowIfUnchanged(st, QStringLiteral("SMENALIST"),
                                    {{QStringLiteral("IDSL"), idsl}}, {});
    }));
}

std::optional<ScheduleShift> ReadShift(fb::Database &db, int idsmena) {
    // RDB$RECORD_VERSION comes last, as shiftOf takes it from index 4. It changes when another
    // transaction updates the row, which lets SaveShift notice an edit made meanwhile.
    const QVariantList row = ReadFirstRow(
        db,
        QStringLiteral("SELECT SMENANUM, NAME, TIMEBEG, TIMEEND, RDB$RECORD_VERSION FROM SMENAS "
                       "WHERE IDSMENA=?"),
        {idsmena});
    if (row.isEmpty())
        return std::nullopt;
    return shiftOf(idsmena, row);
}

int SaveShift(fb::Database &db, int idsl, const ScheduleShift &shift) {
    const ShiftRow &r = shift.row;
    const int id = r.id != 0 ? r.id : int(GenerateId(db, QStringLiteral("GEN_SMENAS_ID")));
    // The order matters: the insert below binds these values by position, so it must match the
    // column list after IDSMENA.
    const RowValues values{{QStringLiteral("IDSL"), idsl},
                           {QStringLiteral("SMENANUM"), r.number},
                           {QStringLiteral("NAME"), shift.name},
                           {QStringLiteral("TIMEBEG"), r.timeBeg},
                           {QStringLiteral("TIMEEND"), r.timeEnd}};
    requireWritten(writeOwn(db, [&](fb::Statement &st) {
        // The schedule stays until the shift is in, or the shift goes nowhere.
        if (LockRowVersion(st, QStringLiteral("SMENALIST"), {{QStringLiteral("IDSL"), idsl}})
                .isNull())
            return RowWrite::Gone;
        if (r.id != 0)
            return UpdateRowIfUnchanged(st, QStringLiteral("SMENAS"),
                                        {{QStringLiteral("IDSMENA"), id}},
                                        {{kRowVersion, shift.version}}, values);
        st.prepare(QStringLiteral("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, NAME, TIMEBEG, "
                                  "TIMEEND) VALUES (?, ?, ?, ?, ?, ?)"));
        st.setParam(0, id);
        // Parameter 0 is the key, so the values move up by one: IDSL at index 0 goes to parameter
        // 1, TIMEEND at index 4 to parameter 5.
        for (int i = 0; i < values.size(); ++i)
            st.setParam(i + 1, values[i].second);
        st.execute();
        return RowWrite::Written;
    }));
    return id;
}

void DeleteShift(fb::Database &db, int idsmena) {
    requireWritten(writeOwn(db, [&](fb::Statement &st) {
        return DeleteRowIfUnchanged(st, QStringLiteral("SMENAS"),
                                    {{QStringLiteral("IDSMENA"), idsmena}}, {});
    }));
}

// Sets TIMEEND alone and compares no version, so a name or number edited meanwhile is kept.
void WriteShiftEnd(fb::Database &db, int idsmena, int timeEnd) {
    ExecuteOwn(db, QStringLiteral("UPDATE SMENAS SET TIMEEND=? WHERE IDSMENA=?"),
               {timeEnd, idsmena});
}

std::optional<int> CheckSchedulesBeforeClose(fb::Database &db, const QList<ScheduleItem> &list) {
    // Everything is read before the first check, so a failed read throws before any message
    // appears.
    QList<QList<ShiftRow>> shifts;
    for (const ScheduleItem &item : list)
        shifts << rowsOf(LoadScheduleShifts(db, item.idsl));

    // Starts are checked in all schedules first, because the correction offered below derives the
    // ends from them. Starts 800, 2000, 1400 fail: they fall back at 2000 to 1400 and again at
    // 1400 to 800.
    for (int i = 0; i < shifts.size(); ++i) {
        if (!ShiftOrderOk(shifts[i])) {
            Dialogs::instance().message(
                QStringLiteral("Текущая группа смен имеет пересечение смен по времени. Проверьте "
                               "и исправьте время начала смен!"),
                Dialogs::Kind::Confirmation, Dialogs::Ok);
            return i;
        }
    }
    for (int i = 0; i < shifts.size(); ++i) {
        if (ShiftCoverageOk(shifts[i]))
            continue;
        // The window stays open whatever the answer, and the next attempt to close checks again.
        // Shifts 800 to 1959 and 2000 to 759 cover the day; a first end of 1900 brings up this
        // question.
        if (AskOkCancel(
                QStringLiteral("Текущая группа смен не охватывает сутки полностью или \n"
                               "имеет пересечение смен по времени. Скорректировать периоды смен?")))
            correctEnds(db, shifts[i]);
        return i;
    }
    return std::nullopt;
}
