#pragma once

#include "db/RowGuard.h"

#include <QList>
#include <QString>
#include <QVariant>

class ModPropPlugin;

namespace fb {
class Database;
}

// A choice of a list: an id (null for the "---" entry) and its text.
struct IdName {
    QVariant id;
    QString name;
};

// The module as the editor holds it: numbers are the texts of their fields.
struct ModuleRecord {
    int id = -1; // IDM; -1 for a module not yet saved
    QVariant typeId;
    QVariant scheduleId;
    QString descr;
    QString name;
    QString server;
    bool enabled = true;
    QString wmul = QStringLiteral("1");
    QString timeIdle = QStringLiteral("0");
    QString arcValSize = QStringLiteral("10000");
    QString arcOutSize = QStringLiteral("10000");
    QString arcOutPer = QStringLiteral("60");
    QString arcOutTime = QStringLiteral("600");
    bool outputFromTag = true; // OUTCALCMODE = 0
    QString dime;
    QString wnorm = QStringLiteral("0.000000");
    int statusOff = 0; // ARCSTATUS_OFF: STATUS1 = 1 ... STATUS5 = 16
    QVariant version;  // of the MODULES row as read or last written
};

inline constexpr int ModuleStatusBits = 5;

// "Standard" and "Vantor" first, then "---" (no id), then the rest in their order.
QList<IdName> ArrangeModuleTypes(QList<IdName> types);

// The editor's type list (arranged) and schedule list (by name); a failure is reported and the
// list stays as far as it was read.
QList<IdName> LoadModuleTypeChoices(fb::Database &db);
QList<IdName> LoadScheduleChoices(fb::Database &db);

// Reads a module into record; false (reported, record keeps its defaults) on failure.
bool LoadModule(fb::Database &db, int id, bool hasIdleTable, ModuleRecord &record);

// The FNMODPROP of a type; empty when the type has none or cannot be read.
QString ModuleTypePluginName(fb::Database &db, int typeId);

// Trims and cuts the fields as "Ок" does and returns the first failed check's message (empty
// when the module may be saved).
QString PrepareModuleForSave(ModuleRecord &record);

// Saves a prepared module: the row (a new module gets its id, handed to the plug-in first), the
// plug-in's extended properties, the archive numbers and WMUL, the idle time. A module's row is
// written only while it is still at record.version: a row another user changed or deleted is
// left as it is and the user told so (Changed, Gone). A database error is logged with the failing
// statement and reported; Failed then.
RowWrite SaveModule(fb::Database &db, ModuleRecord &record, ModPropPlugin *plugin,
                    bool hasIdleTable);

// The text a WNORM value is shown with.
QString NormalValueText(double value);
