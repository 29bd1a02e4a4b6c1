/*
 * Reads users from the database: the whole list, or one user's name after a password check. Both
 * go through ReadQuery on dm.Query and let its errors pass to the caller.
 */
#include "app/UserCheck.h"

#include "base/PasswordHash.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"

#include <algorithm>

QList<UserListItem> LoadUserList(Tdm &dm) {
    QList<UserListItem> users;
    ReadQuery(dm.Query, QStringLiteral("SELECT IDUSER, NAME FROM USERS"), [&](fb::Statement &q) {
        users.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    });
    // Orders names by the rules of the locale; names that compare equal keep the order the query
    // gave.
    std::stable_sort(users.begin(), users.end(), [](const UserListItem &a, const UserListItem &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return users;
}

std::optional<QString> CheckUserPassword(Tdm &dm, int userId, const QString &password) {
    std::optional<QString> name;
    ReadQuery(dm.Query, QStringLiteral("SELECT NAME, PSW FROM USERS WHERE IDUSER=%1").arg(userId),
              [&](fb::Statement &q) {
                  if (VerifyPassword(password, q.value(1).toString().trimmed()))
                      name = q.value(0).toString().trimmed();
              });
    return name;
}
