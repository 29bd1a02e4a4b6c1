#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QLineEdit;
namespace fb {
class Database;
}

// Editors take no more characters than the database column their text is saved to, so that a
// long text is cut while it is typed instead of refused by the database on saving. The lengths
// are the database's own (db/ColumnLengths.h, a data set's fields).

// 0: the length is not known, the editor stays unlimited.
void LimitLength(QLineEdit *edit, int length);

// Each editor to its column of `table`.
void LimitToColumns(fb::Database &db, const QString &table,
                    std::initializer_list<std::pair<QLineEdit *, const char *>> editors);
