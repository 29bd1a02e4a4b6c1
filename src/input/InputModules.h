#pragma once

#include "input/ShiftTotals.h"

#include <QList>
#include <QString>

namespace fb {
class Database;
}

struct InputModule {
    int idm = 0;
    QString descr; // a "\"-separated tree path
};

// The modules open to the user's manual input (USERMDL.INPENABLE = 1). Throws Error.
QList<InputModule> LoadInputModules(fb::Database &db, int idUser);

// The shifts of the module's schedule ordered by number. Throws Error.
QList<InputShift> LoadModuleShifts(fb::Database &db, int idm);

// Who may write a module's totals outside the window: the user by name, with right 17 and the
// module granted for manual input. An empty refusal means allowed.
struct InputGrant {
    int idUser = 0;
    QString refusal;
};
InputGrant CheckInputGrant(fb::Database &db, const QString &userName, int idm);

// A "Запись" of a shift total on behalf of a user, as gravoltctl's input-shift makes it for
// SaveShiftTotal: the grant check, the shift of the module's schedule by number, and the total
// as it stands now, so that the save is refused as the window's is when another workstation
// changes or deletes it before the write. A refusal says why; database failures throw Error.
struct ShiftTotalAs {
    QString refusal;
    ShiftTotalEntry entry;
};
ShiftTotalAs ShiftTotalEntryAs(fb::Database &db, const QString &userName, int idm,
                               const QDate &date, int shiftNumber, const QString &kgText,
                               const QString &countText);
