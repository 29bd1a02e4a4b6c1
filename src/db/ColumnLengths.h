#pragma once

#include <QHash>
#include <QString>

namespace fb {
class Database;
}

// The most characters each text column (CHAR, VARCHAR) of `table` holds, by upper-case column
// name, as the database itself describes the table: a plant database may define the columns its
// other programs own otherwise than a new one does. Editors limit what can be typed to these.
// Empty when the table cannot be described. `table` is a name of the program's own.
QHash<QString, int> TextColumnLengths(fb::Database &db, const QString &table);
