#pragma once

#include "trends/TrendRec.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Tdm;

namespace fb {
class Statement;
}

// What the trend view reads of TRENDS, without its windows.

struct TrendListEntry {
    qint32 id = 0;
    QString name; // "\" separates folders
};

// The trends granted to a user, in the server's order. Throws Error.
QList<TrendListEntry> ReadUserTrends(fb::Statement &query, int userId);

struct TrendDefinition {
    QString name;
    QString extraDb; // the alias text, trimmed; empty for the main database
    TTrendRec trend;
    QDateTime updated; // DTUPDATE: what an editor's save must still find
};

// NAME, EXTRADB, BODY and DTUPDATE of one trend, the body parsed. Throws Error when the row is
// missing, the query fails or the body cannot be parsed; the read transaction is then rolled back.
TrendDefinition ReadTrendDefinition(fb::Statement &query, qint32 id);

// Points the trend query (Tdm::QueryTrend) at the database the alias text names: the main
// database for an empty text, else that extra database, connected on the way (a failed
// connection is reported by the data module and the series then fail into error.log). An alias
// that is not among the extra databases shows "Не найдема база данных с алисом " + alias and
// returns false: the trend then has no database and no series.
bool PointTrendQuery(Tdm &data, const QString &alias);
