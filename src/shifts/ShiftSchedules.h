#pragma once

#include "shifts/ShiftChecks.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace fb {
class Database;
}

// The statements of the shift-schedule window, each in a short transaction of its own. They
// throw Error; the window shows its own message. Texts go to the database as parameters.

struct ScheduleItem {
    int idsl = 0; // SMENALIST.IDSL
    QString name;
};

struct ScheduleShift {
    ShiftRow row;
    QString name;
    QVariant version = {}; // of the SMENAS row, as ReadShift read it
};

// In the table's order; the window sorts them by name.
QList<ScheduleItem> LoadSchedules(fb::Database &db);
// Ordered by shift number.
QList<ScheduleShift> LoadScheduleShifts(fb::Database &db, int idsl);

int AddSchedule(fb::Database &db, const QString &name); // the new IDSL
// Renames while the schedule is still named `shown` (RowConflict thrown otherwise).
void RenameSchedule(fb::Database &db, int idsl, const QString &shown, const QString &name);
// RowConflict (Gone) when another user deleted the row before.
void DeleteSchedule(fb::Database &db, int idsl); // its shifts go with it

std::optional<ScheduleShift> ReadShift(fb::Database &db, int idsmena);
// Inserts a new shift (row.id 0, the key from GEN_SMENAS_ID) into a schedule still there, or
// updates it while it is still at shift.version; returns its IDSMENA. RowConflict when the
// schedule is gone or the shift was changed or deleted meanwhile, nothing written.
int SaveShift(fb::Database &db, int idsl, const ScheduleShift &shift);
void DeleteShift(fb::Database &db, int idsmena);
void WriteShiftEnd(fb::Database &db, int idsmena, int timeEnd);

// The check on closing the window, over the schedules in list order: first the order of every
// schedule's starts, then the coverage of the day, with the messages, the offered correction of
// end times and its writes. Returns the index of the schedule to keep selected while the window
// stays open, or nullopt when it may close.
std::optional<int> CheckSchedulesBeforeClose(fb::Database &db, const QList<ScheduleItem> &list);
