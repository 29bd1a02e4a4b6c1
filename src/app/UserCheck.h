#pragma once

#include <QList>
#include <QString>

#include <optional>

class Tdm;

struct UserListItem {
    int id;
    QString name;
};

// Every user, sorted by name. Throws Error.
QList<UserListItem> LoadUserList(Tdm &dm);

// The user's name when the user exists and the password matches the stored hash (an empty
// stored value means no password); nullopt otherwise. Throws Error when the query fails.
std::optional<QString> CheckUserPassword(Tdm &dm, int userId, const QString &password);
