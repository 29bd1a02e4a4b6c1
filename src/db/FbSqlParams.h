#pragma once

#include <QString>
#include <QStringList>

namespace fb {

// SQL text with its ":NAME" parameters turned into "?" as the server expects them.
struct SqlParams {
    QString sql;
    QStringList names; // one per "?" of sql, in order; upper case, "" for a positional "?"
};

// Parameters are recognised outside string literals (also Q'...' literals), quoted names and
// comments. DDL (CREATE, ALTER, RECREATE) is left alone, since its PSQL bodies use ":name" for
// their own variables, and EXECUTE BLOCK is rewritten only in its header before AS.
SqlParams parseSqlParams(const QString &sql);

} // namespace fb
