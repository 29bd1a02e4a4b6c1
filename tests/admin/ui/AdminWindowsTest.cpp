/*
 * Drives the administration windows without a user: a test builds a form or editor over the test
 * database, fills its widgets, calls its handlers directly, then checks widgets, messages and
 * stored rows. Message boxes take their answers from dialogs->messageAnswers and leave their texts
 * in dialogs->records; a real modal dialog is handled by a callback that has to be given to
 * OnNextModal before the call that opens it. A second fb::Database connection plays another
 * workstation. Dictionary windows work on the data sets of dm, so their state is checked there as
 * well as in the grid.
 */
#include "admin/ModuleList.h"
#include "admin/ModuleStore.h"
#include "admin/UserStore.h"
#include "admin/ui/DictionaryForm.h"
#include "admin/ui/ModuleEditor.h"
#include "admin/ui/ModuleTypeEditor.h"
#include "admin/ui/ModulesForm.h"
#include "admin/ui/UsersForm.h"
#include "db/DataSet.h"
#include "db/RowGuard.h"
#include "db/TransactionParams.h"
#include "session/Session.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WidgetTests.h"
#include "uikit/GridSortMarkers.h"
#include "uikit/InfoDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Registered during static initialisation, before main runs the tests. Googletest takes ownership
// of the environment, so nothing here deletes it, and the variable exists only to make the call
// happen.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_admin_ui"));

// Gives -1 when the text is absent. Passed on to setCurrentIndex, that clears the choice.
int indexOfText(QComboBox *box, const QString &text) { return box->findText(text); }

// Starts editing the description cell of the grid's first row; its editor, null when none opened.
QLineEdit *editFirstDescription(TDictionaryGrid &g) {
    // Row 0, column 1: the helper suits only dictionaries whose second column is the description.
    const QModelIndex description = g.model->index(0, 1);
    g.grid->setCurrentIndex(description);
    g.grid->edit(description);
    // An item view makes its cell editors children of the viewport, hence the search there. A cell
    // edited by some other widget than a line edit also gives null.
    return g.grid->viewport()->findChild<QLineEdit *>();
}

using AdminWindowsTest = AdminDbTest;

// An id of -1 opens the editor for a module that is not stored yet, so the values checked first
// are the defaults and not a row's.
TEST_F(AdminWindowsTest, NewModuleEditorShowsTheDefaultsAndRefusesTheEmptyType) {
    TModuleEditor editor(-1);
    EXPECT_EQ(editor.cbType->currentIndex(), -1);
    EXPECT_EQ(editor.cbType->itemText(0), "Standard");
    EXPECT_EQ(editor.cbType->itemText(2), "---");
    EXPECT_EQ(editor.edWmul->text(), "1");
    EXPECT_EQ(editor.edTimeIdle->text(), "0");
    EXPECT_EQ(editor.edArcValSize->text(), "10000");
    EXPECT_EQ(editor.edArcOutSize->text(), "10000");
    EXPECT_EQ(editor.edArcOutPer->text(), "60");
    EXPECT_EQ(editor.edArcOutTime->text(), "600");
    EXPECT_EQ(editor.edWnorm->text(), "0.000000");
    EXPECT_TRUE(editor.chOutput->isChecked());
    EXPECT_TRUE(editor.chEnabled->isChecked());
    EXPECT_FALSE(editor.btExtra->isEnabled());
    // Entry 2 is the "---" checked above. Description, name and schedule are filled in as well, so
    // that the refusal is about the type alone.
    editor.cbType->setCurrentIndex(2);
    editor.edDescr->setText("Весы");
    editor.edName->setText("TUI01");
    editor.cbSchedule->setCurrentIndex(0);
    // In the program's own message window with the message alone, not in a plain box.
    QString shown;
    // Registered before btOkClick because the message window blocks inside that call; the callback
    // reads the texts and then closes it by its own button.
    OnNextModal([&shown](QDialog *d) {
        auto *info = qobject_cast<TInfoDlgForm *>(d);
        ASSERT_NE(info, nullptr);
        shown = info->windowTitle() + " | " + info->lbMessage->text() + " | " + info->bt1->text();
        info->bt1->click();
    });
    editor.btOkClick();
    EXPECT_EQ(shown, "Иформация | Укажите тип модуля! | Закрыть");
    // An empty record list shows that the message did not go through the recorded message boxes as
    // well.
    EXPECT_TRUE(dialogs->records.isEmpty());
    // Neither accepted nor given an id: the refused editor has stored nothing and can be
    // corrected.
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(editor.moduleId(), -1);
}

TEST_F(AdminWindowsTest, IdleFieldIsHiddenWithoutTheIdleTable) {
    session().HasIdleTable = false;
    TModuleEditor editor(1);
    // The editor is never shown, so isVisible would be false for any of its fields. isHidden tells
    // whether this field itself was hidden explicitly.
    EXPECT_TRUE(editor.edTimeIdle->isHidden());
    EXPECT_TRUE(editor.lbTimeIdle->isHidden());
    // The rest of the editor still loads: module 1 appears under its stored name.
    EXPECT_EQ(editor.edName->text(), "VES01");
}

// The sample plug-in, driven by the module editor: its dialog edits the extra properties, the
// module save writes them into the plug-in's own table, the next editor reads them back.
TEST_F(AdminWindowsTest, SamplePluginKeepsTheExtraPropertiesOfAModule) {
    // The library is installed as gvsample.so while the module type names gvsample.dll, so the
    // test also covers finding the one by the other's name.
    InstallPlugin(SamplePluginPath(), "gvsample.so");
    ModuleTypeRow type{0, "Образец", "gvsample.dll", ""};
    SaveModuleType(db(), type);

    // Kept outside the block because the first editor is gone by the time the stored values are
    // read and the second editor is opened.
    int moduleId = -1;
    {
        TModuleEditor editor(-1);
        editor.cbType->setCurrentIndex(indexOfText(editor.cbType, "Образец"));
        // Choosing a type that has a plug-in is what enables the button; the new module editor of
        // the first test starts with it disabled.
        ASSERT_TRUE(editor.btExtra->isEnabled());
        editor.cbSchedule->setCurrentIndex(0);
        editor.edDescr->setText("Тест\\Весы с плагином");
        editor.edName->setText("TPLUGUI");
        OnNextModal([](QDialog *dialog) {
            // The fields are addressed by position: class, maximum load and note, as the queries
            // below confirm. The size check guards the three indexes against a changed page.
            const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
            ASSERT_EQ(edits.size(), 3);
            EXPECT_EQ(dialog->windowTitle(), "Свойства весового модуля");
            edits[0]->setText("III");
            edits[1]->setText("60000");
            // The apostrophes would end an SQL string literal early if the note were put into the
            // statement unescaped, so the note must come back with both of them.
            edits[2]->setText("Поверка в мае, 'осторожно'");
            dialog->accept();
        });
        // The properties are entered while the module has no id yet. They reach the table only
        // through btOkClick, under the id that moduleId() then returns.
        editor.btExtraClick();
        editor.btOkClick();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        moduleId = editor.moduleId();
    }
    ASSERT_GT(moduleId, 0);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join('|').toStdString();
    EXPECT_EQ(
        scalar(
            QString("SELECT ACCCLASS || '/' || NOTE FROM GVSAMPLEPROP WHERE IDM=%1").arg(moduleId))
            .toString(),
        "III/Поверка в мае, 'осторожно'");
    // Typed as the text "60000" but read back as a number, so this checks the conversion as well
    // as the storing.
    EXPECT_DOUBLE_EQ(
        scalar(QString("SELECT MAXLOAD FROM GVSAMPLEPROP WHERE IDM=%1").arg(moduleId)).toDouble(),
        60000.0);

    // A fresh editor holds nothing from the first one, so what its page shows has to come from the
    // stored row.
    TModuleEditor again(moduleId);
    ASSERT_TRUE(again.btExtra->isEnabled());
    QStringList shown;
    OnNextModal([&shown](QDialog *dialog) {
        for (QLineEdit *e : dialog->findChildren<QLineEdit *>())
            shown.append(e->text());
        // Rejecting leaves the stored properties alone; this round is only for reading them.
        dialog->reject();
    });
    again.btExtraClick();
    EXPECT_EQ(shown, (QStringList{"III", "60000", "Поверка в мае, 'осторожно'"}));
}

// A new user's program folder has no dll folder: the sample plug-in shipped beside the executable
// is loaded all the same and its page opens.
TEST_F(AdminWindowsTest, SamplePluginIsFoundFromAnEmptyProgramFolder) {
    // Locals are destroyed in reverse order, so the temporary folder outlives both the variable's
    // scope and the editor that works with it.
    QTemporaryDir empty;
    const ScopedEnv home("GRAVOLT_HOME", empty.path());
    ModuleTypeRow type{0, "Поставка", "gvsample.dll", ""};
    SaveModuleType(db(), type);
    TModuleEditor editor(-1);
    editor.cbType->setCurrentIndex(indexOfText(editor.cbType, "Поставка"));
    ASSERT_TRUE(editor.btExtra->isEnabled());
    QString title;
    OnNextModal([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    editor.btExtraClick();
    EXPECT_EQ(title, "Свойства весового модуля");
}

TEST_F(AdminWindowsTest, ModuleTypeEditorChoosesThePluginAndTeasesTheDataInputChoice) {
    InstallPlugin(SamplePluginPath(), "gvsample.so");
    TModuleTypeEditor editor(0);
    OnNextModal([](QDialog *dialog) {
        auto *chooser = qobject_cast<TPluginChooser *>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Выбор плагина");
        // findItems compares column 0, the file name. Column 1, checked next, shows the name the
        // plug-in gives itself.
        const QList<QTreeWidgetItem *> rows =
            chooser->list->findItems("gvsample.so", Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->text(1), "Образец");
        chooser->list->setCurrentItem(rows[0]);
        dialog->accept();
    });
    editor.btChoosePluginClick();
    // The row chosen is gvsample.so, but the field takes gvsample.dll, which is also the form
    // stored in FNMODPROP below.
    EXPECT_EQ(editor.edPropertyPlugin->text(), "gvsample.dll");
    // Eleven clicks leave exactly one message. The check does not fix which of the clicks brings
    // it, only that it is not repeated within them.
    for (int i = 0; i < 11; ++i)
        editor.btChooseInputClick();
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Пиши ручками, не ленись!"});
    editor.btOkClick(); // empty name: stays open
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(editor.typeId(), 0);
    // The blanks around the name are deliberate: the stored value compared below has none, so
    // saving trims the text.
    editor.edName->setText(" Весы.Образец ");
    editor.btOkClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QString("SELECT NAME || '/' || FNMODPROP FROM MODTYPES WHERE IDMT=%1")
                         .arg(editor.typeId()))
                  .toString(),
              "Весы.Образец/gvsample.dll");
}

TEST_F(AdminWindowsTest, ModulesWindowListsAndDeletesWithConfirmation) {
    ModuleRecord r;
    r.typeId = 29;
    r.scheduleId = 1;
    r.descr = "Удаляемый";
    r.name = "TUIDEL";
    // The row must exist before the form is built, since the form is expected to list it without a
    // refresh. Saving fills in r.id, by which the row is found later.
    ASSERT_EQ(SaveModule(db(), r, nullptr, true), RowWrite::Written);
    TModulesForm form;
    // The form is never shown, so isVisible would be false in any case; isVisibleTo asks whether
    // the button would appear if the form did.
    EXPECT_FALSE(form.btTypes->isVisibleTo(&form));
    EXPECT_EQ(form.list->topLevelItemCount(), LoadModuleList(db()).size());
    QTreeWidgetItem *row = form.rowOf(r.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(6), "+");
    form.list->setCurrentItem(row);
    // Each answer is queued before the click that consumes it: Cancel must leave the row, OK must
    // remove it.
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    form.deleteClick();
    EXPECT_NE(form.rowOf(r.id), nullptr);
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    form.deleteClick();
    // The row is looked up again by id because the earlier item pointer may not outlive a change
    // of the list.
    EXPECT_EQ(form.rowOf(r.id), nullptr);
    EXPECT_EQ(dialogs->messageTexts(), (QStringList{"Удалить модуль?", "Удалить модуль?"}));
}

// A module or user another workstation changes while the window lists it: deleting it is
// refused and said, the row stays and shows what was stored; one deleted there leaves the list.
TEST_F(AdminWindowsTest, ListsDeleteOnlyWhatTheyShow) {
    // A connection of its own stands for the other workstation, so its statements run apart from
    // the windows' connection.
    fb::Database other;
    other.attach({AdminDatabasePath(), "SYSDBA", "", "", ""});
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "changed");
        // Drops the previous round's messages, so that the exact list compared below belongs to
        // this round.
        dialogs->records.clear();
        ModuleRecord r;
        r.typeId = 29;
        r.scheduleId = 1;
        r.descr = r.name = deleted ? "TUIGONE" : "TUICHG";
        ASSERT_EQ(SaveModule(db(), r, nullptr, true), RowWrite::Written);
        // Starts as a new user with the choices loaded from the database; SaveUser then gives
        // user.id the key of the new row.
        UserEdit user;
        ASSERT_TRUE(LoadUserChoices(db(), user));
        user.name = deleted ? "Ушедший" : "Изменённый";
        ASSERT_EQ(SaveUser(db(), user), RowWrite::Written);

        // Both windows are filled before the other connection writes. They therefore show the old
        // rows, which is the situation under test.
        TModulesForm modules;
        modules.list->setCurrentItem(modules.rowOf(r.id));
        TUsersForm users;
        // The tree has no look-up by id here, so the top-level items are walked; each keeps its
        // user's id under Qt::UserRole in column 0.
        for (int i = 0; i < users.tvUsers->topLevelItemCount(); ++i)
            if (users.tvUsers->topLevelItem(i)->data(0, Qt::UserRole).toInt() == user.id)
                users.tvUsers->setCurrentItem(users.tvUsers->topLevelItem(i));
        // Stops here if the selection missed, since the delete click below would otherwise act on
        // a different user.
        ASSERT_EQ(users.currentUserId(), user.id);
        const QStringList onB =
            deleted
                ? QStringList{QStringLiteral("DELETE FROM MODULES WHERE IDM = %1").arg(r.id),
                              QStringLiteral("DELETE FROM USERS WHERE IDUSER = %1").arg(user.id)}
                : QStringList{
                      QStringLiteral("UPDATE MODULES SET DESCR = 'B' WHERE IDM = %1").arg(r.id),
                      QStringLiteral("UPDATE USERS SET NAME = 'B' WHERE IDUSER = %1").arg(user.id)};
        for (const QString &sql : onB)
            ExecuteStatement(other, sql, {}, trnparams::writeConcurrency());

        modules.deleteClick(); // the confirmations take their first answer
        users.btDeleteClick();
        // The refusal depends on what happened to the row: Gone when it was deleted, Changed when
        // it was rewritten.
        const QString said = RowConflictText(deleted ? RowWrite::Gone : RowWrite::Changed);
        // The order matters: question then refusal for the module, then the same for the user. The
        // conflict is thus found after the confirmation, not before it.
        EXPECT_EQ(dialogs->messageTexts(),
                  (QStringList{"Удалить модуль?", said, "Удалить пользователя?", said}));
        // A changed row stays listed and a deleted one disappears, although in both cases this
        // window's own delete was refused.
        EXPECT_EQ(modules.rowOf(r.id) != nullptr, !deleted);
        if (!deleted) {
            // "B" is the other workstation's value, so the refusal also reloaded the row and did
            // not leave the stale text.
            EXPECT_EQ(modules.rowOf(r.id)->text(2), "B");
            EXPECT_EQ(users.currentUserId(), user.id);
            EXPECT_EQ(users.tvUsers->currentItem()->text(0), "B");
        }
        // Read from the database, not the window: in the changed round the count of 1 proves that
        // the confirmed delete removed nothing.
        EXPECT_EQ(
            scalar(QString("SELECT COUNT(*) FROM USERS WHERE IDUSER=%1").arg(user.id)).toInt(),
            deleted ? 0 : 1);
    }
    other.detach();
}

TEST_F(AdminWindowsTest, UsersWindowProtectsTheSupervisor) {
    TUsersForm form;
    for (int i = 0; i < form.tvUsers->topLevelItemCount(); ++i)
        if (form.tvUsers->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 1)
            form.tvUsers->setCurrentItem(form.tvUsers->topLevelItem(i));
    // The remaining checks mean something only while user 1 is selected; on another row the click
    // would ask for a normal deletion.
    ASSERT_EQ(form.currentUserId(), 1);
    form.btDeleteClick();
    // The refusal is the only message, so no confirmation is asked first.
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"Системный администратор не подлежит удалению!"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS WHERE IDUSER=1").toInt(), 1);
}

TEST_F(AdminWindowsTest, UserEditorGrantsAReportFolderAndSavesIt) {
    // Id 0 opens the editor for a new user; editor.userId() names the stored row only after the
    // save.
    TUserEditor editor(0);
    editor.edName->setText("Оконный");
    ASSERT_GT(editor.tvReports->topLevelItemCount(), 0);
    editor.toggleNode(0, 0); // the root "Отчеты"
    QTreeWidgetItem *module = editor.lvModules->topLevelItem(0);
    // The signal is emitted directly, which spares the test finding the item's position on a
    // window that is not shown.
    emit editor.lvModules->itemDoubleClicked(module, 0); // not ticked: no "+"
    EXPECT_EQ(module->text(2), "");
    module->setCheckState(0, Qt::Checked);
    emit editor.lvModules->itemDoubleClicked(module, 0);
    EXPECT_EQ(module->text(2), "+");
    editor.btSaveClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // A single toggle on the root leaves three rows, so the grant is not stored as one entry for
    // the root alone.
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM USERREP WHERE IDUSER=%1").arg(editor.userId()))
                  .toInt(),
              3);
    // LIST joins the values of all matching rows with commas. A plain "1" therefore means exactly
    // one module row with input enabled; two such rows would give "1,1".
    EXPECT_EQ(
        scalar(QString("SELECT LIST(INPENABLE) FROM USERMDL WHERE IDUSER=%1").arg(editor.userId()))
            .toString(),
        "1");
}

// An editor open while another workstation saves or deletes its row: the save is refused and
// said; over a saved row the editor stays open showing it, over a deleted one it closes.
TEST_F(AdminWindowsTest, EditorsRefuseToSaveOverAnotherUsersChange) {
    ModuleTypeRow type{0, "Чужой тип", "", ""};
    SaveModuleType(db(), type);
    UserEdit user;
    ASSERT_TRUE(LoadUserChoices(db(), user));
    user.name = "Чужой";
    ASSERT_EQ(SaveUser(db(), user), RowWrite::Written);
    // Lets one loop drive two unrelated editor classes: the dialog to watch, the field to type in
    // and the call that saves.
    struct Editor {
        QDialog *dialog;
        QLineEdit *name;
        std::function<void()> save;
    };
    // The ids are written into the statements while the table is built, so both rows have to be
    // saved before it. The open functions refer to type and user, which outlive the loop.
    const struct {
        const char *what;
        std::function<Editor()> open;
        QString otherSave, otherDelete;
        QString otherName;
    } cases[] = {
        {"user",
         [&] {
             // Allocated with new because the editor must survive the return from open; the loop
             // hands the pointer to a unique_ptr at once.
             auto *e = new TUserEditor(user.id);
             return Editor{e, e->edName, [e] { e->btSaveClick(); }};
         },
         QStringLiteral("UPDATE USERS SET NAME = 'Чужой (B)' WHERE IDUSER = %1").arg(user.id),
         QStringLiteral("DELETE FROM USERS WHERE IDUSER = %1").arg(user.id), "Чужой (B)"},
        {"module type",
         [&] {
             auto *e = new TModuleTypeEditor(type.id);
             return Editor{e, e->edName, [e] { e->btOkClick(); }};
         },
         QStringLiteral("UPDATE MODTYPES SET NAME = 'Тип (B)' WHERE IDMT = %1").arg(type.id),
         QStringLiteral("DELETE FROM MODTYPES WHERE IDMT = %1").arg(type.id), "Тип (B)"},
    };
    fb::Database other;
    other.attach({AdminDatabasePath(), "SYSDBA", "", "", ""});
    for (const auto &c : cases) {
        // The changed round has to come first: the deleted round removes the row, and after it
        // there would be nothing left to open.
        for (const bool deleted : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.what).arg(deleted).toStdString());
            dialogs->records.clear();
            const Editor editor = c.open();
            const std::unique_ptr<QDialog> owner(editor.dialog);
            // The editor is shown because its visibility is what later tells whether it stayed
            // open.
            editor.dialog->show();
            // Written after the editor has loaded the row and before it saves, so the editor's
            // copy is out of date at the save.
            ExecuteStatement(other, deleted ? c.otherDelete : c.otherSave, {},
                             trnparams::writeConcurrency());
            editor.name->setText("Правка A");
            editor.save();
            // A rename is asked for first; what ends the save is the refusal.
            const QStringList said = dialogs->messageTexts();
            // Calling last() on an empty list is not allowed, so the test stops here when nothing
            // was said.
            ASSERT_FALSE(said.isEmpty());
            EXPECT_EQ(said.last(), RowConflictText(deleted ? RowWrite::Gone : RowWrite::Changed));
            // The refusal appears once; a save that retried by itself would say it again.
            EXPECT_EQ(said.count(said.last()), 1);
            EXPECT_EQ(editor.dialog->isVisible(), !deleted);
            if (!deleted) {
                // The field shows the other workstation's name, for example "Чужой (B)", and no
                // longer the typed "Правка A": the editor has reloaded the row.
                EXPECT_EQ(editor.name->text(), c.otherName);
            }
        }
    }
    other.detach();
}

TEST_F(AdminWindowsTest, ClickOnTheStateImageTogglesANodeAndClickOnTheTextDoesNot) {
    TUserEditor editor(0);
    // The tree's page must be the current one and the window shown, or the item rectangles used
    // for the clicks would not be those on screen.
    editor.pages->setCurrentWidget(editor.tvReports);
    editor.show();
    QApplication::processEvents();
    QTreeWidgetItem *root = editor.tvReports->topLevelItem(0);
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem *leaf = nullptr; // "Итоги месяца", a report outside any folder
    // Takes the last child of the root that has no children itself, so the click affects a single
    // report and no folder.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->childCount() == 0)
            leaf = root->child(i);
    ASSERT_NE(leaf, nullptr);
    const QRect rect = editor.tvReports->visualItemRect(leaf);
    const QSize icon = editor.tvReports->iconSize();
    // QIcon has no comparison, so the icon is rendered at the tree's icon size and compared as an
    // image.
    auto image = [&] { return leaf->icon(0).pixmap(icon).toImage(); };
    const QImage notGranted = image();
    // Four pixels inside the right edge of the item lies on the text side, away from the state
    // image.
    QTest::mouseClick(editor.tvReports->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + rect.width() - 4, rect.center().y()));
    EXPECT_EQ(image(), notGranted);
    // Half an icon in from the item's left edge is the middle of the image: with an icon 16 pixels
    // wide, 8 pixels in.
    QTest::mouseClick(editor.tvReports->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + icon.width() / 2, rect.center().y()));
    EXPECT_NE(image(), notGranted);
    editor.reject();
}

TEST_F(AdminWindowsTest, DictionaryWindowReturnsToItsRowAndBlocksMembersWhileAGroupIsEdited) {
    // Row and key are kept outside the blocks because they are compared after the first window has
    // closed and a second one has opened.
    int rowAtClose = -1;
    QVariant key;
    {
        TDictionaryForm form(Dictionary::Products);
        // Row 2 is selected next, which needs at least three products.
        ASSERT_GE(dm.dsProduct.rowCount(), 3);
        form.main->grid->setCurrentIndex(form.main->model->index(2, 0));
        // The row is read from the data set, not the grid, so this also checks that moving in the
        // grid moves the data set.
        rowAtClose = dm.dsProduct.currentRow();
        key = dm.dsProduct.value("IDPROD");
        EXPECT_FALSE(form.main->acApply->isEnabled());
        form.accept();
    }
    EXPECT_EQ(rowAtClose, 2);
    {
        TDictionaryForm form(Dictionary::Products);
        // Compared by key as well as by row number: an equal position alone could hide a different
        // product after reopening.
        EXPECT_EQ(dm.dsProduct.value("IDPROD"), key);
        EXPECT_EQ(form.main->grid->currentIndex().row(), 2);
        form.reject();
    }
    TDictionaryForm groups(Dictionary::Groups);
    ASSERT_NE(groups.detail, nullptr);
    EXPECT_TRUE(dm.dsGroupMod.isOpen());
    // The members' query takes the key of the current group as its parameter, so the lower grid
    // follows the upper one.
    EXPECT_EQ(dm.dsGroupMod.param("MAS_IDGROUP"), dm.dsGroup.value("IDGROUP"));
    EXPECT_TRUE(groups.detail->acAdd->isEnabled());
    // Writing through the model starts an edit without storing it. Until it is applied the members
    // can be neither added nor deleted.
    groups.main->model->setData(groups.main->model->index(0, 1), "Правка");
    EXPECT_TRUE(dm.dsGroup.isEditing());
    EXPECT_TRUE(groups.main->acApply->isEnabled());
    EXPECT_FALSE(groups.detail->acAdd->isEnabled());
    EXPECT_FALSE(groups.detail->acDelete->isEnabled());
    groups.main->acApply->trigger();
    EXPECT_FALSE(dm.dsGroup.isEditing());
    EXPECT_TRUE(groups.detail->acAdd->isEnabled());
    groups.accept();
    // Closing the window also closes the members' data set.
    EXPECT_FALSE(dm.dsGroupMod.isOpen());
}

// Chooses `text` in the look-up box the grid opens on the cell; confirms it with Enter, or
// leaves the box open as a user who goes straight to the toolbar does.
void chooseInCell(QTableView *grid, const QModelIndex &cell, const QString &text, bool confirm) {
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *box = grid->viewport()->findChild<QComboBox *>();
    // A failed assertion leaves only this helper; the calling test runs on with its next
    // statement.
    ASSERT_NE(box, nullptr) << "no look-up box on column " << cell.column();
    const int item = box->findText(text);
    ASSERT_GE(item, 0) << text.toStdString();
    box->setCurrentIndex(item);
    // Up to here the choice exists only in the box; the model has not been given it yet.
    if (!confirm)
        return;
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits and closes the editor queued
    // processEvents does not carry out deletions deferred at the same loop level. Without this
    // call the old box could still be a child of the viewport, and the next search could find it
    // instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pairs and product-tag windows add a row whose modules and product are chosen from their
// look-up lists; what is stored are the chosen keys, the last one too although its box is still
// open when "Применить" is clicked.
TEST_F(AdminWindowsTest, NewRowsTakeTheKeysChosenInTheirLookUpColumns) {
    struct Case {
        Dictionary dictionary;
        int textColumn;
        QString text;
        QString selectStored; // the stored look-up fields of the new row, found by its text
        QList<int> lookupColumns;
    };
    const QList<Case> cases = {
        {Dictionary::Pairs,
         1,
         "Пара ввода 2",
         "SELECT M1, M2 FROM MPAIR WHERE NAME = 'Пара ввода 2'",
         {3, 4}},
        {Dictionary::ProductTags,
         0,
         "M7.Product",
         "SELECT IDM, IDPROD FROM PRODUCTTAGS WHERE TAGNAME = 'M7.Product'",
         {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Filled while the window is open and compared after it has closed, when the values have
        // to come from the database.
        QList<QVariant> chosenKeys;
        {
            TDictionaryForm form(c.dictionary);
            form.show();
            TDictionaryGrid &g = *form.main;
            g.acAdd->trigger();
            // Adding makes the new row current, and its number addresses the cells from here on.
            const int row = g.grid->currentIndex().row();
            ASSERT_GE(row, 0);
            g.model->setData(g.model->index(row, c.textColumn), c.text);
            for (int i = 0; i < c.lookupColumns.size(); ++i) {
                const LookupColumn &lookup = *g.model->lookup(c.lookupColumns[i]);
                const DataSet &list = *lookup.list;
                ASSERT_GT(list.rowCount(), i + 1);
                // Column i takes row i + 1 of its list: the first takes row 1, the second row 2.
                // In a pair both lists offer modules, so the two keys differ and a swap of M1 and
                // M2 would be noticed.
                const DataSetRow &choice = list.row(i + 1); // not simply the first entry
                // The last argument is true for every column but the last: with two columns, true
                // for i = 0 and false for i = 1, which leaves the second box open.
                chooseInCell(g.grid, g.model->index(row, c.lookupColumns[i]),
                             choice.at(list.fieldIndex(lookup.textField)).toString(),
                             i + 1 < c.lookupColumns.size());
                chosenKeys << choice.at(list.fieldIndex(lookup.keyField));
            }
            EXPECT_TRUE(g.acApply->isEnabled());
            // The last box is still open here, so applying has to fetch its choice before the row
            // is stored.
            g.acApply->trigger();
            form.accept();
        }
        // A transaction started after the window has closed reads the stored row, not the data
        // set's copy in memory.
        fb::Transaction trn(dm.pFIBDb);
        trn.start();
        fb::Statement st(trn);
        st.prepare(c.selectStored);
        st.execute();
        ASSERT_TRUE(st.fetch());
        for (int i = 0; i < chosenKeys.size(); ++i)
            EXPECT_EQ(st.value(i).toInt(), chosenKeys[i].toInt()) << "look-up column " << i;
        trn.commit();
    }
}

// Text typed into a cell and left with "Закрыть" (which takes no focus) is stored all the same.
TEST_F(AdminWindowsTest, ClosingKeepsWhatIsTypedInACellStillBeingEdited) {
    QVariant key;
    {
        TDictionaryForm form(Dictionary::Brigades);
        form.show();
        TDictionaryGrid &g = *form.main;
        QLineEdit *editor = editFirstDescription(g);
        ASSERT_NE(editor, nullptr);
        editor->setText("Ночная бригада");
        // Taken before closing, since it is needed to find the row after the window is gone.
        key = dm.dsBrigada.value("IDBRIG");
        // Triggering the action moves no focus, so the grid gets no focus change that would commit
        // the text; the closing itself has to do it.
        g.acClose->trigger();
    }
    EXPECT_EQ(scalar(QString("SELECT DESCR FROM BRIGADA WHERE IDBRIG = %1").arg(key.toInt())),
              "Ночная бригада");
}

// A description longer than its column is cut while it is typed; a value the database refuses
// all the same is reported in the window's words with the database's cause beneath.
TEST_F(AdminWindowsTest, DictionaryCellsTakeNoMoreThanTheirColumnAndRefusalsSayWhy) {
    TDictionaryForm form(Dictionary::Products);
    form.show();
    TDictionaryGrid &g = *form.main;
    QLineEdit *editor = editFirstDescription(g);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), DeclaredLength(db(), "PRODUCT", "DESCR"));
    // QLineEdit cuts text set by setText to its maxLength, so the 300 letters stand for any input
    // that is too long.
    editor->setText(QString(300, u'д'));
    const int key = dm.dsProduct.value("IDPROD").toInt();
    // Applied with the cell editor still open, so the cut text must be taken from it first.
    EXPECT_TRUE(g.apply());
    EXPECT_EQ(scalar(QString("SELECT CHAR_LENGTH(DESCR) FROM PRODUCT WHERE IDPROD = %1").arg(key)),
              DeclaredLength(db(), "PRODUCT", "DESCR"));

    // Set through the model, past any limits of a cell editor, so that the value reaches the
    // database and is refused there.
    g.model->setData(g.model->index(0, 2), "не число");
    EXPECT_FALSE(g.apply());
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 1);
    // The window's own words form the first line, and the database's cause follows the line break;
    // the next check looks for a word of that cause.
    EXPECT_TRUE(shown[0].startsWith("Ошибка записи в справочник!\n")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("conversion")) << shown[0].toStdString();
    // The refused edit is dropped before the window closes, so that closing does not meet it
    // again.
    dm.dsProduct.cancel();
    form.reject();
}

// Every text field of the module, module type and user editors takes at most what its column
// holds, as the database declares it: a plant database with a wider column gets the wider limit.
TEST_F(AdminWindowsTest, EditorFieldsTakeNoMoreThanTheirColumns) {
    // The column is widened before any editor is built, so the limits checked below have to
    // reflect the new width.
    exec("ALTER TABLE MODTYPES ALTER FNDATAINP TYPE VARCHAR(40)");
    TModuleEditor module(-1);
    TModuleTypeEditor type(-1);
    TUserEditor user(-1);
    const struct {
        QLineEdit *edit;
        const char *table;
        const char *column;
    } fields[] = {
        {module.edDescr, "MODULES", "DESCR"},
        {module.edName, "MODULES", "NAME"},
        {module.edServer, "MODULES", "SVRNAME"},
        {module.edDime, "MODULES", "DIME"},
        {type.edName, "MODTYPES", "NAME"},
        {type.edPropertyPlugin, "MODTYPES", "FNMODPROP"},
        {type.edDataInput, "MODTYPES", "FNDATAINP"},
        {user.edName, "USERS", "NAME"},
        {user.edInfo, "USERS", "INFO"},
    };
    for (const auto &f : fields) {
        const int declared = DeclaredLength(db(), f.table, f.column);
        // Keeps the next comparison from passing merely because both numbers are zero.
        EXPECT_GT(declared, 0) << f.table << '.' << f.column;
        EXPECT_EQ(f.edit->maxLength(), declared) << f.table << '.' << f.column;
    }
    // A fixed number, independent of DeclaredLength: had both sides of the loop's comparison kept
    // an old width, the loop would pass and this would not.
    EXPECT_EQ(type.edDataInput->maxLength(), 40);
}

TEST(SortMarkersTest, ClicksAndControlClicksOnTitles) {
    // A marker is a column index counted from 0 and a flag for descending order. The first click
    // on a title sorts ascending, the second on the same title turns it round.
    QList<SortMarker> m = NextSortMarkers({}, 2, false);
    EXPECT_EQ(m, (QList<SortMarker>{{2, false}}));
    m = NextSortMarkers(m, 2, false);
    EXPECT_EQ(m, (QList<SortMarker>{{2, true}}));
    // With Control the column is added behind the existing markers, so column 2 stays the first
    // sort key.
    m = NextSortMarkers(m, 0, true);
    EXPECT_EQ(m, (QList<SortMarker>{{2, true}, {0, false}}));
    // SQL counts columns from 1, so index 2 becomes 3 and index 0 becomes 1; ascending order is
    // written without a keyword.
    EXPECT_EQ(OrderByClause({{2, true}, {0, false}}), "ORDER BY 3 DESC, 1");
    m = NextSortMarkers(m, 0, true);
    EXPECT_EQ(m, (QList<SortMarker>{{2, true}, {0, true}}));
    // A plain click drops the other columns. Column 0 was descending before, so it comes out
    // ascending.
    m = NextSortMarkers(m, 0, false);
    EXPECT_EQ(m, (QList<SortMarker>{{0, false}}));
}

TEST_F(AdminWindowsTest, TitleClickSortsTheDataSet) {
    TDictionaryForm form(Dictionary::Products);
    emit form.main->grid->horizontalHeader()->sectionClicked(0);
    // The second click on the same title turns ascending into descending, hence the DESC expected
    // at the end of the statement.
    emit form.main->grid->horizontalHeader()->sectionClicked(0);
    EXPECT_TRUE(dm.dsProduct.selectSql().endsWith("ORDER BY 1 DESC"));
    // Neighbouring rows are compared, and equal names are allowed. This checks the loaded rows as
    // well as the statement's text.
    for (int i = 1; i < dm.dsProduct.rowCount(); ++i)
        EXPECT_GE(dm.dsProduct.row(i - 1).value("NAME").toString(),
                  dm.dsProduct.row(i).value("NAME").toString());
    form.reject();
}

TEST_F(AdminWindowsTest, ExtraDatabasesWindowMasksThePasswordAndTestsTheConnection) {
    TDictionaryForm form(Dictionary::ExtraDatabases);
    ASSERT_NE(form.acTestConnection, nullptr);
    EXPECT_EQ(form.main->model->headerData(4, Qt::Horizontal).toString(), "Пароль");
    form.main->acAdd->trigger();
    const int row = dm.dsExtraDatabases.currentRow();
    // Columns 0, 2 and 4 take the alias, the database path and the password.
    form.main->model->setData(form.main->model->index(row, 0), "uitest");
    form.main->model->setData(form.main->model->index(row, 2), AdminDatabasePath());
    form.main->model->setData(form.main->model->index(row, 4), "pw");
    // The row is stored before the connection is tested, so the test runs on an applied entry and
    // not on a pending edit.
    form.main->acApply->trigger();
    // Eight stars for a password of two letters: the mask does not give away its length.
    EXPECT_EQ(form.main->model->index(row, 4).data().toString(), "********");
    form.acTestConnection->trigger();
    EXPECT_EQ(dialogs->messageTexts().last(), "Соединение с базой данных uitest выполнено успешно");
    form.accept();
    // After the window has closed, the new alias can be found through dm without reconnecting.
    EXPECT_NE(dm.FindExtraDatabase("uitest"), nullptr);
    exec("DELETE FROM EXTRADATABASES WHERE ALIASNAME = 'uitest'");
}

// Enter in the list opens the editor with the focus in "ФИО": what is typed on goes into the name,
// and Enter there saves. A rename is asked for before it is written.
TEST_F(AdminWindowsTest, UsersWindowAsksBeforeAUserIsRenamed) {
    // The name is read from the database and not written out here, so it can be compared and put
    // back whatever the test data hold.
    const QString original = scalar("SELECT NAME FROM USERS WHERE IDUSER=2").toString();
    const QString renamed = original + "X";
    const QString question =
        QString("Переименовать пользователя \"%1\" в \"%2\"?").arg(original, renamed);
    // No comes before Yes because it must leave the name unchanged; after Yes the stored name
    // would no longer be the original that the other round starts from.
    for (int answer : {int(Dialogs::ResultNo), int(Dialogs::ResultYes)}) {
        TUsersForm form;
        form.show();
        for (int i = 0; i < form.tvUsers->topLevelItemCount(); ++i)
            if (form.tvUsers->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 2)
                form.tvUsers->setCurrentItem(form.tvUsers->topLevelItem(i));
        dialogs->messageAnswers.enqueue(answer);
        bool stayedOpen = false;
        OnNextModal([&](QDialog *editor) {
            // Taking the widget that has the focus, and not edName, is the check itself: typing
            // must go into the name without a click.
            auto *name = qobject_cast<QLineEdit *>(editor->focusWidget());
            ASSERT_NE(name, nullptr);
            // Moves the cursor to the end without selecting, so the X is appended and does not
            // replace a selected name.
            name->end(false);
            QTest::keyClicks(name, "X");
            QTest::keyClick(name, Qt::Key_Return);
            // Enter has already run the save and its question by now. After No the editor is still
            // visible, after Yes it has closed.
            stayedOpen = editor->isVisible();
            if (stayedOpen) {
                EXPECT_EQ(name->text(), original);
                // The editor is modal, so it must be closed here or the key click that opened it
                // would not return.
                editor->reject();
            }
        });
        // Returns only when the editor has closed, so the checks below see the finished round.
        QTest::keyClick(form.tvUsers, Qt::Key_Return);
        EXPECT_EQ(stayedOpen, answer == Dialogs::ResultNo);
        EXPECT_EQ(dialogs->messageTexts().last(), question);
        EXPECT_EQ(scalar("SELECT NAME FROM USERS WHERE IDUSER=2").toString(),
                  answer == Dialogs::ResultYes ? renamed : original);
    }
    // The Yes round has really renamed user 2, so the old name is written back.
    exec(QString("UPDATE USERS SET NAME='%1' WHERE IDUSER=2").arg(original));
}

// Every dictionary's columns show their titles and texts whole when the window has the room.
TEST_F(AdminWindowsTest, DictionaryColumnsShowTheirTitlesAndTextsWhole) {
    session().UserRights = {13, 14};
    for (Dictionary d :
         {Dictionary::Products, Dictionary::Brigades, Dictionary::Groups, Dictionary::Pairs,
          Dictionary::ProductTags, Dictionary::ModuleAssignment, Dictionary::ExtraDatabases}) {
        TDictionaryForm form(d);
        form.resize(1000, 500);
        form.show();
        // Lets the shown window finish its layout, so the section sizes read below are the final
        // ones.
        QApplication::processEvents();
        QTableView *grid = form.main->grid;
        QHeaderView *header = grid->horizontalHeader();
        SCOPED_TRACE(form.windowTitle().toStdString());
        int used = 0, widest = 0;
        // Hidden sections report size 0 and cannot become the widest.
        for (int c = 0; c < header->count(); ++c)
            widest = std::max(widest, header->sectionSize(c));
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
            // Only the widest texts give way, all to one width, when not all fit.
            if (header->sectionSize(c) < widest) {
                // With widths of 100, 300 and 300, only the first column is held to its texts; the
                // other two share the widest size and may be cut. The cast is needed because
                // QTableView makes sizeHintForColumn protected while the base class has it public.
                EXPECT_GE(header->sectionSize(c),
                          static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c))
                    << c;
            }
            used += header->sectionSize(c);
        }
        // The visible columns together fit the viewport, so no horizontal scrolling is needed.
        EXPECT_LE(used, grid->viewport()->width());
        form.reject();
    }
}

} // namespace
