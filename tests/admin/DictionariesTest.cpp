/*
 * Runs the dictionary functions against the demo plant: columns by rights, the kept current row,
 * refused deletes, edits that collide with another connection, and extra databases. A
 * specification is built from the data module, handed to OpenDictionary and later to
 * CloseDictionary; in between the tests work directly on the data sets of the module. The scripted
 * dialogs record the messages, which the tests compare with the expected texts.
 */
#include "admin/Dictionaries.h"
#include "base/SecretBox.h"
#include "db/DataSet.h"
#include "db/RowGuard.h"
#include "db/schema/Rights.h"
#include "session/Session.h"
#include "tests/admin/AdminTestSupport.h"

namespace {

using DictionariesTest = AdminDbTest;

QStringList captions(const DictionarySpec &spec) {
    QStringList list;
    for (const DataSetColumn &c : spec.columns)
        list.append(c.caption);
    return list;
}

TEST_F(DictionariesTest, ReferencedProductIsKeptWithTheReferenceError) {
    // Makes module 1 refer to a product with a positive id, so a referenced product exists
    // whatever the demo data assigned.
    exec("UPDATE MODULES SET IDPROD = (SELECT MIN(IDPROD) FROM PRODUCT WHERE IDPROD > 0) "
         "WHERE IDM = 1");
    const DictionarySpec spec = DictionarySpecOf(Dictionary::Products, dm);
    OpenDictionary(Dictionary::Products, spec);
    const QVariant referenced = scalar("SELECT IDPROD FROM MODULES WHERE IDM = 1");
    ASSERT_TRUE(dm.dsProduct.locate("IDPROD", referenced));
    const int rows = dm.dsProduct.rowCount();
    EXPECT_FALSE(DeleteDictionaryRow(dm.dsProduct));
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"Удаление невозможно, так как на эту запись имеются ссылки из других "
                          "таблиц!"});
    // A refused delete must leave the data set as it was: the same number of rows and the same
    // current row.
    EXPECT_EQ(dm.dsProduct.rowCount(), rows);
    EXPECT_EQ(dm.dsProduct.value("IDPROD"), referenced);
    CloseDictionary(Dictionary::Products, spec);
}

// Two workstations with the products open: the later edit of a row the other one changed or
// deleted meanwhile is refused, and what the other one wrote stays.
TEST_F(DictionariesTest, EditOfRowChangedOrDeletedByOtherUserIsRefused) {
    // The second data module has its own connection with the same parameters, so its changes can
    // reach dm only through the database.
    Tdm other;
    other.connect(dm.pFIBDb.params());
    other.dsProduct.open();
    other.dsProduct.append();
    other.dsProduct.setValue("NAME", "Шрот");
    other.dsProduct.post();
    const QVariant id = other.dsProduct.value("IDPROD");

    const DictionarySpec spec = DictionarySpecOf(Dictionary::Products, dm);
    // Opened after the other side has posted the new row, so dm reads it with the name "Шрот" and
    // keeps that picture while the other side renames it.
    OpenDictionary(Dictionary::Products, spec);
    ASSERT_TRUE(dm.dsProduct.locate("IDPROD", id));
    ASSERT_TRUE(other.dsProduct.locate("IDPROD", id));
    other.dsProduct.edit();
    other.dsProduct.setValue("NAME", "Шрот соевый");
    other.dsProduct.post();

    // The two edits touch different columns, NAME there and DESCR here, and the later one is still
    // refused: the conflict is judged for the row, not for the column.
    dm.dsProduct.edit();
    dm.dsProduct.setValue("DESCR", "правка A");
    try {
        dm.dsProduct.post();
        // Records the failure without leaving the test, so the cancel below still runs.
        ADD_FAILURE() << "an edit over another user's change was written";
    } catch (const RowConflict &e) {
        EXPECT_EQ(e.outcome(), RowWrite::Changed);
        EXPECT_EQ(e.text(), RowConflictText(RowWrite::Changed));
    }
    dm.dsProduct.cancel();
    // Joining text with NULL gives NULL in SQL, so COALESCE keeps the name readable when DESCR is
    // empty. The expected "Шрот соевый|" shows the other user's name and no trace of "правка A".
    const QString read =
        QStringLiteral("SELECT NAME || '|' || COALESCE(DESCR, '') FROM PRODUCT WHERE IDPROD = %1")
            .arg(id.toInt());
    EXPECT_EQ(scalar(read), "Шрот соевый|");

    // dm is not reopened, so it still holds the row that is deleted here. Its next post finds
    // nothing to update, which is reported as Gone and not as Changed.
    other.dsProduct.remove();
    dm.dsProduct.edit();
    dm.dsProduct.setValue("NAME", "Шрот A");
    try {
        dm.dsProduct.post();
        ADD_FAILURE() << "an edit of a deleted row counted as written";
    } catch (const RowConflict &e) {
        EXPECT_EQ(e.outcome(), RowWrite::Gone);
    }
    dm.dsProduct.cancel();
    CloseDictionary(Dictionary::Products, spec);
    other.disconnect();
}

TEST_F(DictionariesTest, ReopeningReturnsToTheRowCurrentAtClosing) {
    const DictionarySpec spec = DictionarySpecOf(Dictionary::Brigades, dm);
    OpenDictionary(Dictionary::Brigades, spec);
    // Row 2 counts from zero, so three rows are needed. The third row is chosen because a
    // reopening that simply starts at the top would not land on it.
    ASSERT_GE(dm.dsBrigada.rowCount(), 3);
    dm.dsBrigada.setCurrentRow(2);
    const QVariant key = dm.dsBrigada.value("IDBRIG");
    CloseDictionary(Dictionary::Brigades, spec);
    EXPECT_FALSE(dm.dsBrigada.isOpen());

    // Another dictionary in between does not disturb it.
    const DictionarySpec other = DictionarySpecOf(Dictionary::Products, dm);
    OpenDictionary(Dictionary::Products, other);
    CloseDictionary(Dictionary::Products, other);

    OpenDictionary(Dictionary::Brigades, spec);
    EXPECT_EQ(dm.dsBrigada.value("IDBRIG"), key);
    CloseDictionary(Dictionary::Brigades, spec);
}

// The specification is built from the rights held at the moment of the call, so it is asked for
// anew after each change of the session. With both rights the brigade column stands before the
// product column.
TEST_F(DictionariesTest, ModuleAssignmentColumnsFollowRights13And14) {
    EXPECT_EQ(captions(DictionarySpecOf(Dictionary::ModuleAssignment, dm)), QStringList{"Модуль"});
    session().CurrentUserId = 2;
    session().UserRights = {Right::AssignProducts};
    EXPECT_EQ(captions(DictionarySpecOf(Dictionary::ModuleAssignment, dm)),
              (QStringList{"Модуль", "Продукт"}));
    session().UserRights = {Right::AssignBrigades, Right::AssignProducts};
    const DictionarySpec spec = DictionarySpecOf(Dictionary::ModuleAssignment, dm);
    EXPECT_EQ(captions(spec), (QStringList{"Модуль", "Бригада", "Продукт"}));
    EXPECT_FALSE(spec.addDelete);
}

TEST_F(DictionariesTest, NewExtraDatabaseIsUsableAtOnceAndItsPasswordIsMasked) {
    const DictionarySpec spec = DictionarySpecOf(Dictionary::ExtraDatabases, dm);
    OpenDictionary(Dictionary::ExtraDatabases, spec);
    ExtraDatabasesModel model(dm.dsExtraDatabases, spec.columns);
    dm.dsExtraDatabases.append();
    const int row = dm.dsExtraDatabases.currentRow();
    // Columns 0, 2 and 4 take the alias, the database name and the password. The values go through
    // the model because that is where the password is protected before it reaches DBPASS.
    ASSERT_TRUE(model.setData(model.index(row, 0), "archtest"));
    ASSERT_TRUE(model.setData(model.index(row, 2), AdminDatabasePath()));
    ASSERT_TRUE(model.setData(model.index(row, 4), "secret"));
    dm.dsExtraDatabases.post();
    EXPECT_EQ(model.data(model.index(row, 4)).toString(), ExtraDatabasesModel::mask());
    // The edit role gives an empty text, so an editor opened on the cell starts blank and shows
    // neither the password nor its protected form.
    EXPECT_EQ(model.data(model.index(row, 4), Qt::EditRole).toString(), "");
    const QString stored = dm.dsExtraDatabases.value("DBPASS").toString();
    EXPECT_NE(stored, "secret");
    EXPECT_EQ(UnprotectSecret(stored), QString("secret"));

    EXPECT_TRUE(TestExtraDatabaseConnection(dm, "archtest", AdminDatabasePath()));
    EXPECT_EQ(dialogs->messageTexts().last(),
              "Соединение с базой данных archtest выполнено успешно");

    CloseDictionary(Dictionary::ExtraDatabases, spec);
    // The new entry is known without reconnecting the data module, and the lookup ignores case and
    // surrounding blanks.
    ASSERT_NE(dm.FindExtraDatabase(" ARCHTEST "), nullptr);
    // The password was protected, so the embedded engine takes the main user (no password check).
    EXPECT_TRUE(dm.ConnectExtraDatabases("archtest", true));
    EXPECT_TRUE(dm.FindExtraDatabase("archtest")->database->isAttached());
    dm.CommitExtraDatabases();
    // The database is shared by the whole test program, so the row is taken out again.
    exec("DELETE FROM EXTRADATABASES WHERE ALIASNAME = 'archtest'");
}

TEST_F(DictionariesTest, ConnectionTestUsesTheNameAsStoredWithoutPlaceholders) {
    // The braces stay in the name as typed, so the connection fails and the failure is shown with
    // the alias "x".
    EXPECT_FALSE(TestExtraDatabaseConnection(dm, "x", "{host}:" + AdminDatabasePath()));
    ASSERT_EQ(dialogs->messageTexts().size(), 1);
    EXPECT_FALSE(dialogs->messageTexts()[0].contains("выполнено успешно"));
    EXPECT_TRUE(
        dialogs->messageTexts()[0].startsWith("Соединение с базой данных x не выполнено!\n"))
        << dialogs->messageTexts()[0].toStdString();
    // A blank database name is refused silently: the count stays at the one message from the call
    // before.
    EXPECT_FALSE(TestExtraDatabaseConnection(dm, "x", "  "));
    EXPECT_EQ(dialogs->messageTexts().size(), 1);
}

} // namespace
