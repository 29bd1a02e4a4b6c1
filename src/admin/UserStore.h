#pragma once

#include "admin/GrantTree.h"
#include "db/RowGuard.h"

#include <QList>
#include <QString>

namespace fb {
class Database;
}

struct UserListItem {
    int id = 0;
    QString name;
    QVariant version = {}; // of the USERS row as listed
};

// What the users window lists beside a user: caption, description and state image number.
struct AccessItem {
    QString caption;
    QString descr;
    int image = 0;
};

struct UserAccess {
    QString info;
    QList<AccessItem> items; // sorted by caption
};

struct RightChoice {
    int id = 0;
    QString name;
    QString info;
    bool checked = false;
};

struct ModuleChoice {
    int id = 0;
    QString name;
    QString descr;
    bool checked = false;
    bool input = false; // "+": manual input allowed
};

// The user editor's state.
struct UserEdit {
    int id = 0; // 0: a new user
    QString name;
    QString storedName; // as read, to tell a rename
    QString info;
    QString password;
    QString passwordAgain;
    QList<RightChoice> rights;   // by name
    QList<ModuleChoice> modules; // by name
    GrantTree reports{QStringLiteral("Отчеты")};
    GrantTree trends{QStringLiteral("Тренды")};
    QVariant version; // of the USERS row as read or last written
};

// All users by name; a failure is reported.
QList<UserListItem> LoadUsers(fb::Database &db);
// false (reported) when the user's access cannot be read completely.
bool LoadUserAccess(fb::Database &db, int id, UserAccess &access);

// Fills the editor's lists and trees with nothing granted; false (reported) on failure.
bool LoadUserChoices(fb::Database &db, UserEdit &edit);
// Reads an existing user's name, description and grants; false (reported) on failure.
bool LoadUser(fb::Database &db, int id, UserEdit &edit);

// The warning that keeps the editor open, or an empty text.
QString CheckUser(const UserEdit &edit);

// The question a save must have answered yes when it renames an existing user, or an empty
// text: a name typed into the wrong field must not rename a login unnoticed.
QString RenameQuestion(const UserEdit &edit);
// Writes the user and the changed grant rows in one write transaction; a new user gets its id.
// An existing user is written only while its USERS row is still at edit.version: every save
// rewrites that row, so grants another user saved meanwhile count as a change too. Changed or
// Gone (said to the user) and Failed (reported) write nothing.
RowWrite SaveUser(fb::Database &db, UserEdit &edit);

// Refuses the built-in administrator, asks for confirmation, deletes the USERS row (grants go
// with it by the database's cascade) while it is still at `version` as listed (any when null).
// true when the user is gone, also when another user deleted it before; false when another user
// changed it meanwhile (either said).
bool DeleteUser(fb::Database &db, int id, const QVariant &version = {});
