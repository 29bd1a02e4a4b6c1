#pragma once

#include <QString>

#include <functional>

namespace fb {
class Statement;
}

// The program's read pattern on a shared statement: set the text, start the statement's own
// short transaction, execute, hand over every row, commit. On any error the transaction is
// rolled back and the error passed on.
void ReadQuery(fb::Statement &query, const QString &sql,
               const std::function<void(fb::Statement &)> &onRow);
