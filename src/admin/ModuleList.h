#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace fb {
class Database;
}

// One row of the modules window.
struct ModuleListRow {
    int id = 0;
    QString type;
    QString descr;
    QString name; // the OPC name
    QString schedule;
    QString server;
    bool enabled = false;
    QVariant version = {}; // of the MODULES row as listed
};

// Modules whose type and schedule exist, by OPC name ignoring case; a failure is reported.
QList<ModuleListRow> LoadModuleList(fb::Database &db);
// The row of one module as the list shows it; false when it is not listed.
bool LoadModuleListRow(fb::Database &db, int id, ModuleListRow &row);
// false (reported) when the module cannot be deleted or another user changed it since it was
// listed at `version` (any version when null; said so); true when it is gone, also when another
// user deleted it before (said so).
bool DeleteModule(fb::Database &db, int id, const QVariant &version = {});

// One row of the module-types window.
struct ModuleTypeRow {
    int id = 0;
    QString name;
    QString propertyPlugin; // FNMODPROP
    QString dataInput;      // FNDATAINP
    QVariant version = {};  // of the row as read or last written
};

// By the text of the id; a failure is reported.
QList<ModuleTypeRow> LoadModuleTypeRows(fb::Database &db);
// false (reported) when the type cannot be read.
bool LoadModuleType(fb::Database &db, int id, ModuleTypeRow &row);
// Trims the fields; a new type (id 0) gets its id. An existing type is written only while its
// row is still at row.version (RowConflict thrown otherwise, nothing written). Throws on a
// database error.
void SaveModuleType(fb::Database &db, ModuleTypeRow &row);
// As DeleteModule.
bool DeleteModuleType(fb::Database &db, int id, const QVariant &version = {});
