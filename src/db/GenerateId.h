#pragma once

#include <QString>

namespace fb {
class Database;
}

// The next value of a Firebird generator, taken in a short transaction of its own. Throws Error
// "GenerateId" when no row comes back or the name is not a plain identifier, DbError from the
// server (an unknown generator).
qlonglong GenerateId(fb::Database &db, const QString &generator);
