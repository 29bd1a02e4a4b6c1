#include "shifts/ShiftSchedules.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/GenerateId.h"
#include "shifts/ShortStatements.h"

namespace {

ScheduleShift shiftOf(int id, const QVariantList &row) {
    return {{id, row.value(0).toInt(), row.value(2).toInt(), row.value(3).toInt()},
            row.value(1).toString()};
}

QList<ShiftRow> rowsOf(const QList<ScheduleShift> &shifts) {
    QList<ShiftRow> rows;
    for (const ScheduleShift &s : shifts)
        rows << s.row;
    return rows;
}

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
    for (const QVariantList &row : rows)
        list << shiftOf(row.value(0).toInt(), row.mid(1));
    return list;
}

int AddSchedule(fb::Database &db, const QString &name) {
    const int idsl = int(GenerateId(db, QStringLiteral("GEN_SMENALIST_ID")));
    ExecuteOwn(db, QStringLiteral("INSERT INTO SMENALIST (IDSL, NAME) VALUES (?, ?)"),
               {idsl, name});
    return idsl;
}

void RenameSchedule(fb::Database &db, int idsl, const QString &name) {
    ExecuteOwn(db, QStringLiteral("UPDATE SMENALIST SET NAME=? WHERE IDSL=?"), {name, idsl});
}

void DeleteSchedule(fb::Database &db, int idsl) {
    ExecuteOwn(db, QStringLiteral("DELETE FROM SMENALIST WHERE IDSL=?"), {idsl});
}

std::optional<ScheduleShift> ReadShift(fb::Database &db, int idsmena) {
    const QVariantList row = ReadFirstRow(
        db, QStringLiteral("SELECT SMENANUM, NAME, TIMEBEG, TIMEEND FROM SMENAS WHERE IDSMENA=?"),
        {idsmena});
    if (row.isEmpty())
        return std::nullopt;
    return shiftOf(idsmena, row);
}

int SaveShift(fb::Database &db, int idsl, const ScheduleShift &shift) {
    const ShiftRow &r = shift.row;
    if (r.id != 0) {
        ExecuteOwn(db,
                   QStringLiteral("UPDATE SMENAS SET IDSL=?, SMENANUM=?, NAME=?, TIMEBEG=?, "
                                  "TIMEEND=? WHERE IDSMENA=?"),
                   {idsl, r.number, shift.name, r.timeBeg, r.timeEnd, r.id});
        return r.id;
    }
    const int id = int(GenerateId(db, QStringLiteral("GEN_SMENAS_ID")));
    ExecuteOwn(
        db,
        QStringLiteral("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, NAME, TIMEBEG, TIMEEND) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {id, idsl, r.number, shift.name, r.timeBeg, r.timeEnd});
    return id;
}

void DeleteShift(fb::Database &db, int idsmena) {
    ExecuteOwn(db, QStringLiteral("DELETE FROM SMENAS WHERE IDSMENA=?"), {idsmena});
}

void WriteShiftEnd(fb::Database &db, int idsmena, int timeEnd) {
    ExecuteOwn(db, QStringLiteral("UPDATE SMENAS SET TIMEEND=? WHERE IDSMENA=?"),
               {timeEnd, idsmena});
}

std::optional<int> CheckSchedulesBeforeClose(fb::Database &db, const QList<ScheduleItem> &list) {
    QList<QList<ShiftRow>> shifts;
    for (const ScheduleItem &item : list)
        shifts << rowsOf(LoadScheduleShifts(db, item.idsl));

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
        const int answer = Dialogs::instance().message(
            QStringLiteral("Текущая группа смен не охватывает сутки полностью или \n"
                           "имеет пересечение смен по времени. Скорректировать периоды смен?"),
            Dialogs::Kind::Confirmation, Dialogs::Ok | Dialogs::Cancel);
        if (answer == Dialogs::ResultOk)
            correctEnds(db, shifts[i]);
        return i;
    }
    return std::nullopt;
}
