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

// "Запись" of a shift total on behalf of a user, as gravoltctl's input-shift runs it: the grant
// check, the shift of the module's schedule by number, then SaveShiftTotal. A refusal says why
// in the result and writes nothing; database failures throw Error.
struct ShiftTotalAs {
    QString refusal;
    SavedShiftTotal saved;
};
ShiftTotalAs SaveShiftTotalAs(fb::Database &db, const QString &userName, int idm, const QDate &date,
                              int shiftNumber, const QString &kgText, const QString &countText);
