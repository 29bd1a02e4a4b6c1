#pragma once

#include "base/Errors.h"

#include <QStringList>

namespace fb {
class Statement;
}

// What this program needs of a plant database once CheckDatabase has run. A database that still
// lacks some of it had tables dropped or could not be upgraded (no rights to alter it); every
// window would fail on it with a message that names nothing.

// Its text is the user's message naming what is missing.
class IncompleteDatabaseError : public Error {
  public:
    using Error::Error;
};

// The tables the program reads and writes by name, and the columns the upgrade adds to them,
// that the database lacks: "TABLE", or "TABLE.COLUMN" of a table that exists. STATIDLE and
// REPORTVARS are optional (their features switch off without them); the data servers' MAIN,
// MAINHR, ARCSTATUS and ARCIDX only reports read. Throws Error when the catalogue cannot be read.
QStringList MissingPlantObjects(fb::Statement &query);

// Throws IncompleteDatabaseError naming what MissingPlantObjects finds, e.g.
// "В базе данных нет таблиц: REPORTS, USERREP!".
void RequirePlantObjects(fb::Statement &query);
