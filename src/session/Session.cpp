/*
 * Holds the one session of the process and fills its module and right lists from the database.
 * Both loaders select by CurrentUserId, so it must be set before they are called.
 */
#include "session/Session.h"

#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"

Session &session() {
    static Session current;
    return current;
}

bool HasRight(int right) {
    const Session &s = session();
    // The second test does not depend on the loaded list, so the administrator keeps this right
    // even when reading the rights failed.
    return s.UserRights.contains(right) ||
           (right == Right::Administration && s.CurrentUserId == SupervisorUserId);
}

void LoadUserModules(Tdm &dm) {
    Session &s = session();
    s.UserModules.clear();
    s.UserInputModules.clear();
    try {
        ReadQuery(dm.Query,
                  QStringLiteral("SELECT IDM, INPENABLE FROM USERMDL WHERE IDUSER=%1")
                      .arg(s.CurrentUserId),
                  [&](fb::Statement &q) {
                      // Each row makes a module visible, but only INPENABLE 1 opens it to input:
                      // (7, 1) puts 7 in both lists, (7, 0) or a NULL only in UserModules.
                      const int idm = q.value(0).toInt();
                      s.UserModules.append(idm);
                      if (q.value(1).toInt() == 1)
                          s.UserInputModules.append(idm);
                  });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса прав доступа к модулям!"));
    }
}

void LoadUserRights(Tdm &dm) {
    Session &s = session();
    s.UserRights.clear();
    try {
        ReadQuery(dm.Query,
                  QStringLiteral("SELECT IDPREV FROM USERPREV WHERE IDUSER=%1 ORDER BY 1")
                      .arg(s.CurrentUserId),
                  [&](fb::Statement &q) { s.UserRights.append(q.value(0).toInt()); });
    } catch (const Error &) {
        // Silently: the user then works without rights beyond the administrator's own.
    }
}
