/*
 * Answers a yes or no question about the current user by putting the session's user id into the
 * query as %1 and noting whether a row arrives, so login must come first.
 */
#include "app/ModeRules.h"

#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "session/Session.h"

namespace {

bool anyRow(Tdm &dm, const QString &sql) {
    bool found = false;
    try {
        ReadQuery(dm.Query, sql.arg(session().CurrentUserId),
                  [&](fb::Statement &) { found = true; });
    } catch (const Error &) {
        return false;
    }
    return found;
}

} // namespace

bool UserHasTrends(Tdm &dm) {
    return anyRow(dm, QStringLiteral("SELECT FIRST 1 T.IDTRD FROM TRENDS T JOIN USERTRD U "
                                     "ON U.IDTRD=T.IDTRD WHERE U.IDUSER=%1"));
}
