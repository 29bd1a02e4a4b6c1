/*
 * Checks the grant tree, the checks on a user's entries, and the storing, listing and deleting of
 * users. A UserEdit carries the whole state of an editor: LoadUserChoices fills in what can be
 * granted, LoadUser adds what a stored user has, and SaveUser writes it and puts the id of a new
 * user into it. Saving compares with what is stored, which the tests prove by counting the
 * GRANTLOG rows that the triggers add.
 */
#include "admin/UserStore.h"
#include "admin/GrantTree.h"
#include "base/PasswordHash.h"
#include "tests/admin/AdminTestSupport.h"

namespace {

using UserStoreTest = AdminDbTest;

TEST(GrantTreeTest, FolderGrantGivesEveryChildAndOneUngrantedChildClearsTheFolder) {
    GrantTree tree("Отчеты");
    // A backslash separates the folders and the last part is the leaf. Blanks around the parts are
    // dropped, so "Смены " in the second path is the folder "Смены" of the first.
    const int a = tree.addPath("Смены\\Сводка", 1);
    const int b = tree.addPath("Смены \\ Детально\\Итог", 2);
    const int c = tree.addPath("Общий", 3);
    const int shifts = tree.node(a).parent;
    EXPECT_EQ(tree.node(tree.node(b).parent).parent, shifts); // folders are reused
    // Reaches both leaves under the folder and the folder between, but not the root, as leaf 3 is
    // still ungranted. Granting that leaf next completes the root.
    tree.toggle(shifts);
    EXPECT_TRUE(tree.node(a).granted);
    EXPECT_TRUE(tree.node(b).granted);
    EXPECT_TRUE(tree.node(tree.node(b).parent).granted);
    EXPECT_FALSE(tree.node(GrantTree::Root).granted);
    tree.toggle(c);
    EXPECT_TRUE(tree.node(GrantTree::Root).granted);
    // Taking leaf 2 away clears each folder above it up to the root, while the leaves 1 and 3 keep
    // their grants.
    tree.toggle(b);
    EXPECT_FALSE(tree.node(tree.node(b).parent).granted);
    EXPECT_FALSE(tree.node(shifts).granted);
    EXPECT_FALSE(tree.node(GrantTree::Root).granted);
    EXPECT_EQ(tree.leafIds(true), (QList<int>{1, 3}));
    // Replaces the former grants instead of adding to them. The folder of leaf 2 becomes granted
    // too, since that leaf is its only child.
    tree.setGrantedIds({2});
    EXPECT_EQ(tree.leafIds(true), QList<int>{2});
    EXPECT_TRUE(tree.node(tree.node(b).parent).granted);
}

TEST(UserChecks, NameAndMatchingPasswords) {
    UserEdit e;
    e.name = "  ";
    EXPECT_EQ(CheckUser(e), "Укажите ФИО пользователя!");
    e.name = "Иванов";
    e.password = "12";
    EXPECT_EQ(CheckUser(e), "Пароль должен быть введен одинаково! Повторите ввод пароля.");
    e.passwordAgain = "12";
    EXPECT_EQ(CheckUser(e), "");
}

// Id 0 gives the editor of a new user, with choices but nothing loaded. The choices come first
// because the user's grants are marked among them. EXPECT is used because ASSERT cannot return
// from a function with a result.
UserEdit editorFor(fb::Database &db, int id) {
    UserEdit e;
    EXPECT_TRUE(LoadUserChoices(db, e));
    if (id > 0) {
        EXPECT_TRUE(LoadUser(db, id, e));
    }
    return e;
}

// Returns a reference into e.modules, so setting its fields changes the editor itself. With no
// such module there is nothing to refer to, and the exception fails the test.
ModuleChoice &moduleById(UserEdit &e, int id) {
    for (ModuleChoice &m : e.modules)
        if (m.id == id)
            return m;
    throw std::runtime_error("no module");
}

TEST_F(UserStoreTest, NewUserWithGrantsAndPasswordThenAnUnchangedSaveWritesNoGrantRow) {
    UserEdit e = editorFor(db(), 0);
    e.name = " Испытатель ";
    e.info = "Проверка";
    e.password = e.passwordAgain = "pw1";
    e.rights[0].checked = true;
    moduleById(e, 1).checked = true;
    moduleById(e, 1).input = true;
    moduleById(e, 2).checked = true;
    // Toggling the root grants the three reports made with the test database; the trends are left
    // alone, so their count stays 0.
    e.reports.toggle(GrantTree::Root);
    ASSERT_EQ(SaveUser(db(), e), RowWrite::Written);
    const int id = e.id;
    ASSERT_GT(id, 4);
    EXPECT_EQ(scalar(QString("SELECT NAME FROM USERS WHERE IDUSER=%1").arg(id)).toString(),
              "Испытатель");
    EXPECT_TRUE(VerifyPassword(
        "pw1", scalar(QString("SELECT PSW FROM USERS WHERE IDUSER=%1").arg(id)).toString()));
    // Module 1 has input and module 2 has not: the sum of INPENABLE is 1 over 2 rows, hence "1/2".
    EXPECT_EQ(scalar(QString("SELECT SUM(INPENABLE) || '/' || COUNT(*) FROM USERMDL WHERE "
                             "IDUSER=%1")
                         .arg(id))
                  .toString(),
              "1/2");
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM USERREP WHERE IDUSER=%1").arg(id)).toInt(), 3);
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM USERTRD WHERE IDUSER=%1").arg(id)).toInt(), 0);

    // The baseline is taken after the first save has logged its own rows. An equal count later
    // means that the second save inserted, updated and deleted no grant row.
    const int logged = scalar("SELECT COUNT(*) FROM GRANTLOG").toInt();
    const QString psw = scalar(QString("SELECT PSW FROM USERS WHERE IDUSER=%1").arg(id)).toString();
    UserEdit again = editorFor(db(), id);
    EXPECT_EQ(again.name, "Испытатель");
    // The stored hash is not loaded into the editor. An empty password on saving means no change,
    // so PSW must stay the same below.
    EXPECT_TRUE(again.password.isEmpty());
    ASSERT_EQ(SaveUser(db(), again), RowWrite::Written);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRANTLOG").toInt(), logged);
    EXPECT_EQ(scalar(QString("SELECT PSW FROM USERS WHERE IDUSER=%1").arg(id)).toString(), psw);

    // Unticking removes the row; ticking again with "+" inserts it with INPENABLE = 1.
    moduleById(again, 2).checked = false;
    ASSERT_EQ(SaveUser(db(), again), RowWrite::Written);
    EXPECT_EQ(
        scalar(QString("SELECT COUNT(*) FROM USERMDL WHERE IDUSER=%1 AND IDM=2").arg(id)).toInt(),
        0);
    moduleById(again, 2).checked = true;
    moduleById(again, 2).input = true;
    // Module 1 keeps its row and only INPENABLE goes from 1 to 0, which together with the new row
    // of module 2 gives "1:0,2:1".
    moduleById(again, 1).input = false;
    ASSERT_EQ(SaveUser(db(), again), RowWrite::Written);
    EXPECT_EQ(scalar(QString("SELECT LIST(IDM || ':' || INPENABLE) FROM (SELECT IDM, INPENABLE "
                             "FROM USERMDL WHERE IDUSER=%1 ORDER BY IDM)")
                         .arg(id))
                  .toString(),
              "1:0,2:1");

    UserAccess access;
    ASSERT_TRUE(LoadUserAccess(db(), id, access));
    EXPECT_EQ(access.info, "Проверка");
    ASSERT_FALSE(access.items.isEmpty());
    for (int i = 1; i < access.items.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(access.items[i - 1].caption, access.items[i].caption),
                  0);

    // The answer must be queued before the call, because DeleteUser asks for confirmation while it
    // runs.
    dialogs->messageAnswers.enqueue(Dialogs::ResultYes);
    EXPECT_TRUE(DeleteUser(db(), id));
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM USERMDL WHERE IDUSER=%1").arg(id)).toInt(), 0);
}

TEST_F(UserStoreTest, SupervisorIsNotDeletable) {
    // No answer is queued: the refusal comes before the question and is the only message shown.
    EXPECT_FALSE(DeleteUser(db(), 1));
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"Системный администратор не подлежит удалению!"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS WHERE IDUSER=1").toInt(), 1);
}

TEST_F(UserStoreTest, UserWithoutGrantsHasAnEmptyAccessList) {
    UserEdit e = editorFor(db(), 0);
    e.name = "Пустой";
    ASSERT_EQ(SaveUser(db(), e), RowWrite::Written);
    UserAccess access;
    ASSERT_TRUE(LoadUserAccess(db(), e.id, access));
    EXPECT_TRUE(access.items.isEmpty());
    EXPECT_TRUE(access.info.isEmpty());
    // A user saved without a password gets an empty PSW, not the hash of an empty text.
    EXPECT_EQ(scalar(QString("SELECT PSW FROM USERS WHERE IDUSER=%1").arg(e.id)).toString(), "");
    // Answering no leaves the user in place, and the question is the only message.
    dialogs->messageAnswers.enqueue(Dialogs::ResultNo);
    EXPECT_FALSE(DeleteUser(db(), e.id));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Удалить пользователя?"});
}

} // namespace
