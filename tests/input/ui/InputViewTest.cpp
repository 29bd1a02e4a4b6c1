/*
 * Drives the manual-input window through its widgets and checks both what it shows and what
 * reaches the database. A user picks a module in the tree, then a date and shift, and either types
 * one total or creates hour rows whose sums become the shift's total. The grid, its footer and the
 * shift's fields follow the data set dm.dtsDI, so a change made in one place is checked in the
 * others. Messages are collected by the test dialogs, where an empty list means the user was told
 * nothing.
 */
#include "input/ui/InputView.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "session/Session.h"
#include "tests/input/InputPlant.h"
#include "tests/support/WidgetTests.h"
#include "uikit/DataGridDelegates.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Only the registration during static initialization matters, not the variable. GoogleTest takes
// ownership of the environment and sets it up before the first test, so the QApplication exists
// before any widget.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_input_ui"));

class InputViewTest : public InputPlant {
  protected:
    // The plant comes first because the view works on its data module. Settings go to a temporary
    // folder, so tests neither read nor change a real ini file.
    void SetUp() override {
        InputPlant::SetUp();
        setDm(&dm);
        session().UserRights = {17};
        view = std::make_unique<TInputViewForm>(nullptr, [this] { return settings(); });
        view->panel()->resize(900, 600);
        view->panel()->show();
    }
    void TearDown() override {
        // The panel has no parent here: delete it after the view, as the main window does, so
        // no event of its grid outlives the grid's model into the next test.
        QWidget *panel = view->panel();
        view.reset();
        delete panel;
        setDm(nullptr);
        InputPlant::TearDown();
    }

    QString settings() const { return folder.filePath("gravolt.ini"); }

    // Chooses the leaf "Линия 1" under "Весы", the night shift of 15 January 2024.
    void chooseNightShift() {
        QTreeWidgetItem *leaf = view->tree()->topLevelItem(0)->child(0)->child(0);
        view->tree()->setCurrentItem(leaf);
        view->dateEdit()->setDate(QDate(2024, 1, 15));
        view->shiftList()->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), and the window would not see a user's
        // choice of shift.
        emit view->shiftList()->activated(1);
    }

    QTemporaryDir folder;
    std::unique_ptr<TInputViewForm> view;
};

TEST_F(InputViewTest, TreeOfTheUsersInputModules) {
    EXPECT_TRUE(view->OnLogin());
    QTreeWidgetItem *root = view->tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Ручной ввод данных");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Весы");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Линия 1");
    // The input fields stay hidden until a module is chosen.
    EXPECT_FALSE(view->inputPanel()->isVisible());

    // A user with the right but no modules still gets the mode, with an empty tree. Without the
    // right, below, OnLogin itself returns false.
    session().CurrentUserId = kViewer;
    EXPECT_TRUE(view->OnLogin());
    EXPECT_EQ(view->tree()->topLevelItem(0)->childCount(), 0);

    session().UserRights = {};
    EXPECT_FALSE(view->OnLogin());
}

TEST_F(InputViewTest, SaveCreateAndFillTheHoursThroughTheWindow) {
    ASSERT_TRUE(view->OnLogin());
    chooseNightShift();
    EXPECT_TRUE(view->inputPanel()->isVisible());
    EXPECT_EQ(view->shiftList()->currentText(), "2-ая смена");
    QPushButton *save = view->button("Запись");
    ASSERT_NE(save, nullptr);
    // Nothing has been typed yet, so there is nothing to save. The button goes off again after a
    // save.
    EXPECT_FALSE(save->isEnabled());

    QTest::keyClicks(view->kgEdit(), "12.34");
    QTest::keyClicks(view->countEdit(), "7");
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1234|7"});

    view->button("Создать")->click();
    QTableView *grid = view->grid();
    // The night shift from 20:00 to 07:59 gives 12 hourly rows.
    ASSERT_EQ(grid->model()->rowCount(), 12);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Начало периода");
    auto *delegate = qobject_cast<DataGridDelegate *>(grid->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    // The text comes from the delegate, since that is where the date is formatted for display. Row
    // 4 is the first hour after midnight.
    delegate->initStyleOption(&option, grid->model()->index(4, 0));
    EXPECT_EQ(option.text, "16.01.2024 00:00");
    // Only "Нет" in the product and brigade lists: no choice, no columns.
    EXPECT_TRUE(grid->isColumnHidden(4));
    EXPECT_TRUE(grid->isColumnHidden(5));
    // The total now follows the hours, which are still empty, so the typed 12.34 kg is replaced by
    // 0.
    EXPECT_EQ(view->kgEdit()->text(), "0");

    // "Ввод данных": 1.5 kg and 2 weighings every hour, remembered for the module.
    OnNextModal([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Данные за час работы");
        dialog->findChild<QDoubleSpinBox *>()->setValue(1.5);
        dialog->findChild<QSpinBox *>()->setValue(2);
        dialog->accept();
    });
    // The dialog is modal and the click returns after it closes, so the handler above has to be
    // registered first.
    view->button("Ввод данных")->click();
    // 12 hours of 1.5 kg make 18 kg, or 1800 units of 10 g, and 12 times 2 weighings make 24.
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1800|24"});
    // One row for the typed total, one for creating the hours and one for each of the 12 hours
    // filled.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 1 + 1 + 12);
    EXPECT_EQ(view->kgEdit()->text(), "18");
    EXPECT_EQ(view->footer()->text(2), "18.000");
    EXPECT_EQ(view->footer()->text(3), "24");
    QFile ini(settings());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[InputStatHr]")) << text.constData();
    // The key contains the module number, so each module remembers its own values.
    EXPECT_TRUE(text.contains("Mod1_Wnum=2")) << text.constData();

    // Editing one cell and "Применить".
    QPushButton *apply = view->button("Применить");
    EXPECT_FALSE(apply->isEnabled());
    // Column 3 is the count. Replacing 2 by 5 in one hour changes the shift from 24 to 27 and
    // leaves the weight alone.
    grid->model()->setData(grid->model()->index(0, 3), 5);
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1800|27"});
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// Clicks the title of a column of the grid (with modifiers).
void clickTitle(QTableView *grid, int column, Qt::KeyboardModifiers modifiers = {}) {
    QHeaderView *header = grid->horizontalHeader();
    // Aims at the middle of the title, since a press near its edge would start resizing the
    // column. The viewport position allows for horizontal scrolling, and the viewport is the
    // widget that receives the mouse events.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

TEST_F(InputViewTest, TitleClicksSortTheHoursKeepingTheCurrentRowAndSums) {
    ASSERT_TRUE(view->OnLogin());
    chooseNightShift();
    view->button("Создать")->click();
    QTableView *grid = view->grid();
    ASSERT_EQ(grid->model()->rowCount(), 12);
    // Counts 0, 1, 2, 0, 1, 2, ... by hour: each count is shared by four hours.
    for (int i = 0; i < 12; ++i) {
        // Applied row by row. The counts 0 + 1 + 2, four times over, give the 12 in the footer.
        grid->model()->setData(grid->model()->index(i, 3), i % 3);
        view->button("Применить")->click();
    }
    ASSERT_EQ(view->footer()->text(3), "12");
    DataSet &hours = dm.dtsDI;
    hours.setCurrentRow(4);
    // The start time identifies the hour, because its row number changes with each sort.
    const QVariant currentHour = hours.value("DTBEG");

    clickTitle(grid, 3);
    QHeaderView *header = grid->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Neighbours may be equal, as each count occurs four times.
    for (int i = 1; i < hours.rowCount(); ++i)
        EXPECT_LE(hours.row(i - 1).value("WNUM").toInt(), hours.row(i).value("WNUM").toInt());
    EXPECT_EQ(hours.value("DTBEG"), currentHour);
    EXPECT_EQ(grid->currentIndex().row(), hours.currentRow());
    EXPECT_EQ(view->footer()->text(3), "12");

    // Again: the other way; Ctrl on the start column orders the hours of equal counts.
    clickTitle(grid, 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(grid, 0, Qt::ControlModifier);
    auto *model = qobject_cast<DataSetModel *>(grid->model());
    ASSERT_NE(model, nullptr);
    // Each marker is a column and whether it is descending. The header can show one indicator, so
    // it stays on the first marker, the count.
    EXPECT_EQ(model->sortMarkers(), (QList<SortMarker>{{3, true}, {0, false}}));
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_EQ(hours.rowCount(), 12);
    for (int i = 1; i < hours.rowCount(); ++i) {
        const DataSetRow &a = hours.row(i - 1), &b = hours.row(i);
        EXPECT_GE(a.value("WNUM").toInt(), b.value("WNUM").toInt()) << i;
        // Within equal counts the second marker decides, and start times are unique, so they must
        // strictly rise.
        if (a.value("WNUM") == b.value("WNUM")) {
            EXPECT_LT(a.value("DTBEG").toDateTime(), b.value("DTBEG").toDateTime()) << i;
        }
    }
    EXPECT_EQ(hours.value("DTBEG"), currentHour);
    EXPECT_EQ(grid->currentIndex().row(), hours.currentRow());
    EXPECT_EQ(view->footer()->text(3), "12");

    // A count typed but not applied is written before the sort reopens the hours.
    grid->model()->setData(grid->model()->index(0, 3), 10);
    clickTitle(grid, 0);
    // A click without Ctrl replaces the whole order, so the start column becomes the first marker.
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(view->footer()->text(3), "20");
    EXPECT_EQ(rows("SELECT WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"20"});
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(InputViewTest, ATypoInAWeightIsRefusedAndLeftToCorrect) {
    ASSERT_TRUE(view->OnLogin());
    chooseNightShift();
    QTest::keyClicks(view->kgEdit(), "abc12x");
    QTest::keyClicks(view->countEdit(), "7");
    view->button("Запись")->click();
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Вес \"abc12x\" не является числом!"});
    // The refused text stays and the button remains on, so the user can correct the typo and save
    // again.
    EXPECT_EQ(view->kgEdit()->text(), "abc12x");
    EXPECT_TRUE(view->button("Запись")->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STAT"), 0);

    // An hour's weight: Enter on refused text keeps the cell in edit; a number is taken.
    view->button("Создать")->click();
    QTableView *grid = view->grid();
    const QModelIndex cell = grid->model()->index(2, 2);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // A QPointer becomes null when the view deletes the editor, which happens once a value is
    // accepted.
    QPointer<QLineEdit> editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Not a number, negative, and above the hourly limit of 21474836 kg. The same editor must
    // survive all three.
    for (const char *typed : {"abc12x", "-1", "99999999"}) {
        editor->clear();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(editor && editor->isVisible()) << typed;
        EXPECT_EQ(editor->text(), typed);
    }
    // The first message came from the shift's weight field, so it is skipped.
    EXPECT_EQ(dialogs->messageTexts().mid(1),
              (QStringList{"Вес \"abc12x\" не является числом!", "Вес не может быть отрицательным!",
                           "Вес не может быть больше 21474836 кг!"}));
    // The refused texts never reached the data set, so it has no edit pending.
    EXPECT_FALSE(dm.dtsDI.isEditing());

    editor->clear();
    QTest::keyClicks(editor, "2.5");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view closes the editor through a deferred delete, so events are processed first; the
    // check accepts an editor that is either deleted or hidden.
    QApplication::processEvents();
    EXPECT_TRUE(!editor || !editor->isVisible());
    view->button("Применить")->click();
    // Row 2 counted from 20:00 is 22:00, hence the period ending in 22, and 2.5 kg is 250 units.
    EXPECT_EQ(rows("SELECT WES FROM STATHR WHERE PERIOD = 2024011522"), QStringList{"250"});
    EXPECT_EQ(dialogs->messageTexts().size(), 4);
}

TEST_F(InputViewTest, ApplyKeepsTheRowAndAnUnchangedRowLeavesNoAuditRow) {
    ASSERT_TRUE(view->OnLogin());
    chooseNightShift();
    view->button("Создать")->click();
    QTableView *grid = view->grid();
    grid->model()->setData(grid->model()->index(5, 3), 4);
    grid->setCurrentIndex(grid->model()->index(5, 3));
    view->button("Применить")->click();
    // Applying must not throw the user back to the first row: grid and data set both stay on row
    // 5.
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_EQ(dm.dtsDI.currentRow(), 5);
    // A baseline taken after the first apply, to compare with after the value is typed again.
    const QVariant logged = scalar("SELECT COUNT(*) FROM STATLOG");

    // Escape in the grid drops a count typed into the row; nothing is left to apply.
    grid->model()->setData(grid->model()->index(5, 3), 9);
    ASSERT_TRUE(view->button("Применить")->isEnabled());
    // Sent to the grid, not to a cell editor, so it cancels the whole row's pending edit and the
    // applied 4 returns.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(view->button("Применить")->isEnabled());
    EXPECT_EQ(dm.dtsDI.value("WNUM").toInt(), 4);

    // The same count typed again changes nothing worth an audit row.
    grid->model()->setData(grid->model()->index(5, 3), 4);
    // The button reacts to the edit itself, even when the value is equal. The comparison that
    // spares the audit row comes with the save.
    ASSERT_TRUE(view->button("Применить")->isEnabled());
    view->button("Применить")->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), logged);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

} // namespace
