/*
 * Reads users with their rights, modules, reports and trends, and writes them back from the
 * editor's state. For the editor, LoadUserChoices lists all that can be granted, LoadUser then
 * ticks what the user holds, and SaveUser turns the ticks into row changes. CheckUser and
 * RenameQuestion only return texts, which the caller has to show before it saves. The version of
 * the USERS row guards the grant tables too, since SaveUser writes that row first and touches no
 * grants when it has changed.
 */
#include "admin/UserStore.h"

#include "admin/AdminQueries.h"
#include "base/Dialogs.h"
#include "base/PasswordHash.h"
#include "db/Fb.h"
#include "db/GenerateId.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "db/schema/Rights.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Works on any item type with a name field; items of equal name keep the order they were read in.
template <typename T> void sortByName(QList<T> &items) {
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
}

QSet<int> readIds(fb::Database &db, const QString &sql) {
    QSet<int> ids;
    ReadRows(db, sql, [&](const fb::Statement &st) { ids.insert(st.value(0).toInt()); });
    return ids;
}

// Reads inside the caller's transaction, so the ids reflect what that transaction has already
// deleted or inserted; the overload above knows only the database.
QSet<int> readIds(fb::Transaction &trn, const QString &sql) {
    QSet<int> ids;
    fb::Statement st(trn, sql);
    st.execute();
    while (st.fetch())
        ids.insert(st.value(0).toInt());
    return ids;
}

// Deletes the rows of the ids not granted, inserts the granted ones the user lacks.
void writeGrants(fb::Transaction &trn, int user, const QString &table, const QString &key,
                 const QList<int> &granted, const QList<int> &notGranted) {
    // The test is needed because SQL does not allow an empty IN list. Only ids the editor listed
    // are deleted: a grant on a report added since the editor was filled is in neither list and
    // stays.
    if (!notGranted.isEmpty())
        Execute(trn, QStringLiteral("DELETE FROM %1 WHERE IDUSER=%2 AND %3 IN (%4)")
                         .arg(table)
                         .arg(user)
                         .arg(key, KeyList(notGranted)));
    // Read after the delete, to find which granted ids still lack a row. With 1 and 2 granted, 3
    // not granted, and 2 and 3 stored, row 3 is deleted, 1 is inserted and 2 is left alone.
    const QSet<int> held =
        readIds(trn, QStringLiteral("SELECT %1 FROM %2 WHERE IDUSER=%3").arg(key, table).arg(user));
    for (int id : granted)
        if (!held.contains(id))
            Execute(trn, QStringLiteral("INSERT INTO %1 (IDUSER, %2) VALUES (%3, %4)")
                             .arg(table, key)
                             .arg(user)
                             .arg(id));
}

// Works like writeGrants, but a module's row also carries the manual input flag, so a row that
// stays may need an update.
void writeModules(fb::Transaction &trn, int user, const QList<ModuleChoice> &modules) {
    QList<int> unticked;
    for (const ModuleChoice &m : modules)
        if (!m.checked)
            unticked.append(m.id);
    if (!unticked.isEmpty())
        Execute(trn, QStringLiteral("DELETE FROM USERMDL WHERE IDUSER=%1 AND IDM IN (%2)")
                         .arg(user)
                         .arg(KeyList(unticked)));
    // Module id to stored INPENABLE, for the rows left after the delete.
    QHash<int, int> held;
    fb::Statement st(
        trn, QStringLiteral("SELECT IDM, INPENABLE FROM USERMDL WHERE IDUSER=%1").arg(user));
    st.execute();
    while (st.fetch())
        held.insert(st.value(0).toInt(), st.value(1).toInt());
    for (const ModuleChoice &m : modules) {
        if (!m.checked)
            continue;
        const int input = m.input ? 1 : 0;
        // Three cases: no row is inserted with its flag, a row whose flag differs is updated, and
        // an equal one is not written. A stored 0 with input now allowed becomes 1; a stored value
        // other than 1 counts as not allowed.
        const auto it = held.constFind(m.id);
        if (it == held.cend())
            Execute(trn, QStringLiteral("INSERT INTO USERMDL (IDUSER, IDM, INPENABLE) "
                                        "VALUES (%1, %2, %3)")
                             .arg(user)
                             .arg(m.id)
                             .arg(input));
        else if ((it.value() == 1) != m.input)
            Execute(trn,
                    QStringLiteral("UPDATE USERMDL SET INPENABLE=%1 WHERE IDUSER=%2 AND IDM=%3")
                        .arg(input)
                        .arg(user)
                        .arg(m.id));
    }
}

} // namespace

QList<UserListItem> LoadUsers(fb::Database &db) {
    QList<UserListItem> users;
    try {
        ReadRows(
            db, QStringLiteral("SELECT IDUSER, NAME, RDB$RECORD_VERSION FROM USERS"),
            [&](const fb::Statement &st) {
                users.append({st.value(0).toInt(), st.value(1).toString().trimmed(), st.value(2)});
            });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка чтения информации о пользователях!"));
    }
    // Outside the try, so the users read before a failure are sorted and returned as well.
    sortByName(users);
    return users;
}

bool LoadUserAccess(fb::Database &db, int id, UserAccess &access) {
    struct Part {
        const char *sql;
        const char *prefix;
        int image;
    };
    // Each query must give the caption first and the description second and have %1 for the user's
    // id. The prefix tells modules, reports and trends apart in the one mixed list; rights go
    // without.
    static const Part parts[] = {
        {"SELECT P.NAME, P.INFO FROM PREVILEGS P, USERPREV S WHERE S.IDPREV=P.IDPREV AND "
         "S.IDUSER=%1",
         "", 5},
        {"SELECT P.NAME, P.DESCR FROM MODULES P, USERMDL S WHERE S.IDM=P.IDM AND S.IDUSER=%1",
         "Модуль: ", 6},
        {"SELECT P.NAME, P.DESCR FROM REPORTS P, USERREP S WHERE S.IDREP=P.IDREP AND "
         "S.IDUSER=%1",
         "Отчет: ", 1},
        {"SELECT P.NAME, P.DESCR FROM TRENDS P, USERTRD S WHERE S.IDTRD=P.IDTRD AND S.IDUSER=%1",
         "Тренд: ", 2},
    };
    // Cleared first, so that a reused structure does not keep the entries of the user shown
    // before.
    access = {};
    bool ok = true;
    try {
        ReadRows(db, QStringLiteral("SELECT INFO FROM USERS WHERE IDUSER=%1").arg(id),
                 [&](const fb::Statement &st) { access.info = st.value(0).toString().trimmed(); });
        // An error ends the loop: later parts are not read, but the items gathered so far are
        // still sorted and left for the caller, with false as the result.
        for (const Part &part : parts)
            ReadRows(db, QString::fromUtf8(part.sql).arg(id), [&](const fb::Statement &st) {
                access.items.append({QString::fromUtf8(part.prefix) + st.value(0).toString(),
                                     st.value(1).toString(), part.image});
            });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса информации о пользователе!"));
        ok = false;
    }
    // The prefix is part of the caption compared, so entries of one kind stand together by their
    // prefix.
    std::stable_sort(access.items.begin(), access.items.end(),
                     [](const AccessItem &a, const AccessItem &b) {
                         return QString::localeAwareCompare(a.caption, b.caption) < 0;
                     });
    return ok;
}

// Appends to the rights and modules without clearing them, so it expects a fresh UserEdit; a
// second call would list them twice.
bool LoadUserChoices(fb::Database &db, UserEdit &edit) {
    try {
        ReadRows(db, QStringLiteral("SELECT IDPREV, NAME, INFO FROM PREVILEGS"),
                 [&](const fb::Statement &st) {
                     edit.rights.append({st.value(0).toInt(), st.value(1).toString().trimmed(),
                                         st.value(2).toString().trimmed(), false});
                 });
        sortByName(edit.rights);
        ReadRows(db, QStringLiteral("SELECT IDM, NAME, DESCR FROM MODULES"),
                 [&](const fb::Statement &st) {
                     edit.modules.append({st.value(0).toInt(), st.value(1).toString().trimmed(),
                                          st.value(2).toString().trimmed(), false, false});
                 });
        sortByName(edit.modules);
        ReadRows(db, QStringLiteral("SELECT IDREP, NAME FROM REPORTS"),
                 [&](const fb::Statement &st) {
                     // The whole name goes in as a path, and the id with it; SaveUser gets these
                     // ids back through leafIds.
                     edit.reports.addPath(st.value(1).toString(), st.value(0).toInt());
                 });
        ReadRows(db, QStringLiteral("SELECT IDTRD, NAME FROM TRENDS"),
                 [&](const fb::Statement &st) {
                     edit.trends.addPath(st.value(1).toString(), st.value(0).toInt());
                 });
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса информации о привелегиях!"));
        return false;
    }
    return true;
}

// Only ticks entries already in the lists, so LoadUserChoices must have run on the same UserEdit
// before.
bool LoadUser(fb::Database &db, int id, UserEdit &edit) {
    edit.id = id;
    try {
        ReadRows(db,
                 QStringLiteral("SELECT NAME, INFO, PSW, RDB$RECORD_VERSION FROM USERS "
                                "WHERE IDUSER=%1")
                     .arg(id),
                 [&](const fb::Statement &st) {
                     // Both names start out equal and trimmed; RenameQuestion later compares the
                     // edited name with storedName.
                     edit.name = edit.storedName = st.value(0).toString().trimmed();
                     edit.info = st.value(1).toString();
                     edit.version = st.value(3);
                 });
        const QSet<int> rights =
            readIds(db, QStringLiteral("SELECT IDPREV FROM USERPREV WHERE IDUSER=%1").arg(id));
        for (RightChoice &r : edit.rights)
            r.checked = rights.contains(r.id);
        // Module id to the input flag. The presence of a key alone means the module is granted, so
        // a row with INPENABLE 0 is ticked without manual input.
        QHash<int, bool> modules;
        ReadRows(db, QStringLiteral("SELECT IDM, INPENABLE FROM USERMDL WHERE IDUSER=%1").arg(id),
                 [&](const fb::Statement &st) {
                     modules.insert(st.value(0).toInt(), st.value(1).toInt() == 1);
                 });
        for (ModuleChoice &m : edit.modules) {
            m.checked = modules.contains(m.id);
            m.input = modules.value(m.id, false);
        }
        edit.reports.setGrantedIds(
            readIds(db, QStringLiteral("SELECT IDREP FROM USERREP WHERE IDUSER=%1").arg(id)));
        edit.trends.setGrantedIds(
            readIds(db, QStringLiteral("SELECT IDTRD FROM USERTRD WHERE IDUSER=%1").arg(id)));
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса информации о пользователе!"));
        return false;
    }
    return true;
}

QString CheckUser(const UserEdit &edit) {
    if (edit.name.trimmed().isEmpty())
        return QStringLiteral("Укажите ФИО пользователя!");
    // Compared as typed, without trimming. Two empty fields pass, and SaveUser then leaves an
    // existing user's password as it is.
    if (edit.password != edit.passwordAgain)
        return QStringLiteral("Пароль должен быть введен одинаково! Повторите ввод пароля.");
    return {};
}

QString RenameQuestion(const UserEdit &edit) {
    const QString name = edit.name.trimmed();
    // A new user has no stored name to change. The edited name is trimmed first, so blanks added
    // around it raise no question.
    if (edit.id <= 0 || name == edit.storedName)
        return {};
    return QStringLiteral("Переименовать пользователя \"%1\" в \"%2\"?").arg(edit.storedName, name);
}

RowWrite SaveUser(fb::Database &db, UserEdit &edit) {
    try {
        const bool isNew = edit.id <= 0;
        // The new id stays in a local variable until the commit, so after a failed save the editor
        // still holds a new user and can try again.
        const int id = isNew ? int(GenerateId(db, QStringLiteral("GEN_USERS_ID"))) : edit.id;
        fb::Transaction trn(db, trnparams::writeConcurrency());
        fb::TransactionScope scope(trn);
        fb::Statement st(trn);
        const QString users = QStringLiteral("USERS");
        const RowValues key{{QStringLiteral("IDUSER"), id}};
        RowValues assignments{{QStringLiteral("NAME"), edit.name.trimmed()},
                              {QStringLiteral("INFO"), edit.info}};
        // For an existing user with no password typed, PSW is not among the assignments and keeps
        // its stored value.
        if (!edit.password.isEmpty())
            assignments.append({QStringLiteral("PSW"), HashPassword(edit.password)});
        else if (isNew)
            assignments.append({QStringLiteral("PSW"), QStringLiteral("")});
        QVariant read = edit.version;
        if (isNew) {
            // A new user starts as a bare row with only its id. Reading the version of that row
            // lets the update below serve new and existing users alike.
            Execute(trn, QStringLiteral("INSERT INTO USERS (IDUSER) VALUES (%1)").arg(id));
            read = LockRowVersion(st, users, key);
        }
        // Must come before the grants: a row changed or deleted by someone else is found here,
        // while nothing else has been written.
        const RowWrite outcome =
            UpdateRowIfUnchanged(st, users, key, {{kRowVersion, read}}, assignments);
        if (outcome != RowWrite::Written) {
            Dialogs::warning(RowConflictText(outcome));
            // Returns without a commit, which for a new user also gives up the row just inserted.
            return outcome;
        }
        QList<int> ticked, unticked;
        // std::as_const keeps the loop from detaching the shared Qt list, which would copy it.
        for (const RightChoice &r : std::as_const(edit.rights))
            (r.checked ? ticked : unticked).append(r.id);
        writeGrants(trn, id, QStringLiteral("USERPREV"), QStringLiteral("IDPREV"), ticked,
                    unticked);
        writeModules(trn, id, edit.modules);
        // The two calls split the tree's leaves into granted and not granted, the pair of lists
        // writeGrants expects.
        writeGrants(trn, id, QStringLiteral("USERREP"), QStringLiteral("IDREP"),
                    edit.reports.leafIds(true), edit.reports.leafIds(false));
        writeGrants(trn, id, QStringLiteral("USERTRD"), QStringLiteral("IDTRD"),
                    edit.trends.leafIds(true), edit.trends.leafIds(false));
        // Taken after this save's own update and before the commit, so the next save from the same
        // editor compares with the right version.
        const QVariant version = LockRowVersion(st, users, key);
        scope.commit();
        // The editor's state changes only once the commit has succeeded.
        edit.id = id;
        edit.version = version;
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи информации о пользователе!"), e);
        return RowWrite::Failed;
    }
    return RowWrite::Written;
}

bool DeleteUser(fb::Database &db, int id, const QVariant &version) {
    // Tested before the question, so nobody is asked to confirm a deletion that is refused anyway.
    if (id == SupervisorUserId) {
        Dialogs::error(QStringLiteral("Системный администратор не подлежит удалению!"));
        return false;
    }
    if (!Dialogs::confirm(QStringLiteral("Удалить пользователя?")))
        return false;
    RowWrite outcome = RowWrite::Failed;
    try {
        fb::Transaction trn(db, trnparams::writeConcurrency());
        fb::TransactionScope scope(trn);
        fb::Statement st(trn);
        outcome = DeleteRowIfUnchanged(st, QStringLiteral("USERS"),
                                       {{QStringLiteral("IDUSER"), id}}, ListedVersion(version));
        // Reached for a conflict as well, where the outcome is returned instead of thrown; the
        // message waits until the transaction's block is left.
        scope.commit();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка удаления пользователя!"), e);
        return false;
    }
    if (outcome != RowWrite::Written)
        Dialogs::warning(RowConflictText(outcome));
    // A user already deleted by someone else counts as success, after the warning; only a changed
    // row gives false here.
    return outcome != RowWrite::Changed;
}
