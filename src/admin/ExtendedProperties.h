#pragma once

#include <QString>

class ModPropPlugin;

namespace fb {
class Database;
class Statement;
} // namespace fb

// The values of the current row of st, each followed by the character with code 1; NULL gives
// an empty value.
QString RowText(const fb::Statement &st);

// Runs a read statement of a plug-in in a short read transaction of its own and returns the row
// text of its first row (empty for an empty text or no row). Throws DbError.
QString PluginRowText(fb::Database &db, const QString &sql);

// The connection-parameter lines of the database, joined by CR LF, as SetDBParams passes them.
QString ConnectionParamLines(const fb::Database &db);

// "Дополнительно...": SetData and SetDBParams when the plug-in is not initialised yet, the
// initialising loop, then the plug-in's dialog. A failing statement is reported and ends the
// loop; the dialog is still shown.
void ShowExtendedProperties(ModPropPlugin &plugin, fb::Database &db, int moduleId);

// The save loop of a module save: each write statement in a transaction of its own, then the
// read statement, while the plug-in asks for more. A failing statement is reported and ends the
// loop; false then.
bool SaveExtendedProperties(ModPropPlugin &plugin, fb::Database &db);
