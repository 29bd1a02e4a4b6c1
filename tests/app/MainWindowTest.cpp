// How the main window drives its mode views: switching, refresh with its guard, print, export
// and key release forwarding.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "app/ui/Program.h"
#include "app/ui/main.h"
#include "tests/app/RecordingView.h"
#include "uikit/Refresh.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The window is built with a factory that supplies a RecordingView for each mode. These views
// count the calls they get, so the tests see what the window passes on without a database or real
// reports.
class MainWindowTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<TForm1>(QStringList{}, [](Mode mode, QWidget *parent) {
            return std::make_unique<RecordingView>(mode, parent);
        });
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    // The unchecked cast holds because the factory in SetUp makes nothing but RecordingView
    // objects.
    RecordingView *view(Mode mode) { return static_cast<RecordingView *>(form->view(mode)); }

    std::unique_ptr<TForm1> form;
};

constexpr Mode AllModes[] = {Mode::Reports,     Mode::Trends,  Mode::ManualInput,
                             Mode::Maintenance, Mode::DynGraf, Mode::CtrlModules};

TEST_F(MainWindowTest, StartsWithNothingShownAndTheConnectedOnlyPartsHidden) {
    // The window has not been shown yet, so isHidden is asked here: isVisible would be false for
    // its panels and toolbars in any case.
    EXPECT_FALSE(form->pnlNothing->isHidden());
    for (Mode mode : AllModes)
        EXPECT_TRUE(view(mode)->panel()->isHidden());
    EXPECT_TRUE(form->tbMain->isHidden());
    EXPECT_TRUE(form->tbAdmin->isHidden());
    EXPECT_FALSE(form->tbConnect->isHidden());
    for (QMenu *menu : {form->mnActions, form->mnSpr, form->mnAdm})
        EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_TRUE(form->acConnect->isEnabled());
    EXPECT_TRUE(form->acConnectAs->isEnabled());
    EXPECT_TRUE(form->acSetupConnect->isEnabled());
    EXPECT_FALSE(form->acDisconnect->isEnabled());
    EXPECT_EQ(form->btConnect->toolTip(), "Подключение к базе данных");
}

TEST_F(MainWindowTest, ModeButtonShowsItsModeAlone) {
    // Goes through the modes in one window, so each click also has to put away the view and the
    // button of the mode before it.
    for (Mode clicked : AllModes) {
        form->modeAction(clicked)->trigger();
        for (Mode mode : AllModes) {
            EXPECT_EQ(!view(mode)->panel()->isHidden(), mode == clicked);
            EXPECT_EQ(form->modeAction(mode)->isChecked(), mode == clicked);
        }
        EXPECT_TRUE(form->pnlNothing->isHidden());
        // Switching to a mode only shows it; its data is not refreshed until the user asks.
        EXPECT_EQ(view(clicked)->refreshes, 0);
    }
}

TEST_F(MainWindowTest, RefreshPrintAndExportReachOnlyTheShownView) {
    form->modeAction(Mode::Trends)->trigger();
    form->acDataUpdate->trigger();
    form->acPrint->trigger();
    form->miExport->trigger();
    for (Mode mode : AllModes) {
        // The trends view must count one of each call and the other five none, so a command sent
        // to all views would fail here.
        const bool shown = mode == Mode::Trends;
        EXPECT_EQ(view(mode)->refreshes, shown ? 1 : 0);
        EXPECT_EQ(view(mode)->prints, shown ? 1 : 0);
        EXPECT_EQ(view(mode)->exports, shown ? 1 : 0);
    }
    // Manual input offers none of the three.
    form->modeAction(Mode::ManualInput)->trigger();
    form->acDataUpdate->trigger();
    form->acPrint->trigger();
    // The actions were triggered with manual input shown, so zero means that the window held them
    // back.
    EXPECT_EQ(view(Mode::ManualInput)->refreshes, 0);
    EXPECT_EQ(view(Mode::ManualInput)->prints, 0);
}

TEST_F(MainWindowTest, SecondRefreshWhileOneRunsDoesNothing) {
    form->modeAction(Mode::Reports)->trigger();
    bool guardSeen = false;
    // Runs inside the refresh, so the trigger in it is nested in the first one. Without the guard
    // each refresh would start another and the calls would not end.
    view(Mode::Reports)->onRefresh = [&] {
        guardSeen = RefreshInProgress();
        form->acDataUpdate->trigger(); // a second click while the report is being prepared
    };
    form->acDataUpdate->trigger();
    EXPECT_EQ(view(Mode::Reports)->refreshes, 1);
    EXPECT_TRUE(guardSeen);
    // The guard has to be released when the refresh returns, or the third trigger below would do
    // nothing.
    EXPECT_FALSE(RefreshInProgress());
    // Removed so that the next refresh runs plainly, without a nested trigger.
    view(Mode::Reports)->onRefresh = nullptr;
    form->acDataUpdate->trigger();
    EXPECT_EQ(view(Mode::Reports)->refreshes, 2);
}

TEST_F(MainWindowTest, KeyReleaseReachesTheViewsOnce) {
    form->show();
    form->activateWindow();
    form->setFocus();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    // Some platforms give no widget the focus in a test run; the window itself then takes the
    // event.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QApplication::sendEvent(target, &release);
    // Compares the whole list, so a release that came once from the focused widget and again from
    // the window would fail. No mode was chosen, so a view gets it even while hidden.
    EXPECT_EQ(view(Mode::Trends)->keys, QList<int>{Qt::Key_F5});
}

TEST_F(MainWindowTest, MenuItemsSharedWithToolbarDropDownsStayPlainItems) {
    form->modeAction(Mode::Reports)->trigger();
    // An action that carries a menu is shown as a submenu wherever it is placed, and could no
    // longer be chosen as an ordinary item.
    for (QAction *item : {form->acPrint, form->acAdmModules, form->acAdmReps})
        EXPECT_EQ(item->menu(), nullptr) << item->text().toStdString();
    ASSERT_TRUE(form->mnActions->actions().contains(form->acPrint));
    form->acPrint->trigger(); // what choosing "Действия" -> "Печать" does
    EXPECT_EQ(view(Mode::Reports)->prints, 1);
    // The drop-down stays on the toolbar button.
    ASSERT_NE(form->btPrint->menu(), nullptr);
    // Export stays within reach through the button's own menu, which is set on the button and not
    // on the shared action.
    EXPECT_TRUE(form->btPrint->menu()->actions().contains(form->miExport));
}

TEST_F(MainWindowTest, HintsUseTheTextPanelAndKeepTheUser) {
    form->stUser->setText("Supervisor");
    // The lasting status text, over which the hint is laid and which has to come back afterwards.
    SetStatusText("Подключение к серверу данных...");
    QStatusTipEvent hover("Обновить данные из базы данных");
    QApplication::sendEvent(form.get(), &hover);
    EXPECT_EQ(form->stText->text(), "Обновить данные из базы данных");
    EXPECT_EQ(form->stUser->text(), "Supervisor");
    // An empty tip is what Qt sends when the pointer leaves an item. The braces matter: with
    // parentheses the line would declare a function.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(form.get(), &leave);
    EXPECT_EQ(form->stText->text(), "Подключение к серверу данных...");
}

TEST_F(MainWindowTest, ModeButtonsShowTheirCaptions) {
    // The toolbar is hidden until a login, so the test shows it itself.
    form->tbMain->show();
    // Wide enough for the captions, so none of the buttons may fall back to its icon alone.
    form->resize(1920, 700);
    for (Mode mode : AllModes) {
        auto *button =
            qobject_cast<QToolButton *>(form->tbMain->widgetForAction(form->modeAction(mode)));
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

// A 1024-pixel screen and every button granted: each button stays on the toolbar, captions as
// far as they fit, none left to the overflow menu.
TEST_F(MainWindowTest, EveryToolbarButtonIsOnTheBarOfANarrowWindow) {
    // Plays a user with every right by showing each action, the fullest state the bar can be in.
    for (QAction *action : form->tbMain->actions())
        action->setVisible(true);
    form->tbMain->show();
    form->resize(1024, 700);
    form->show();
    // The toolbar lays its buttons out when events are processed; their places read earlier would
    // be out of date.
    QApplication::processEvents();
    int captioned = 0;
    for (QAction *action : form->tbMain->actions()) {
        QWidget *button = form->tbMain->widgetForAction(action);
        // Separators have no caption, and an action without a widget has no place on the bar to
        // check.
        if (action->isSeparator() || !button)
            continue;
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_LE(button->geometry().right(), form->tbMain->width());
        if (auto *tool = qobject_cast<QToolButton *>(button);
            tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            ++captioned;
    }
    // Icons alone would also fit, so at least one caption has to survive the narrowing.
    EXPECT_GT(captioned, 0);
    // No overflow button (Qt's extension of a toolbar).
    for (QToolButton *tool :
         form->tbMain->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        // Qt creates this button along with the toolbar and shows it only on overflow, so its
        // visibility is checked and not its existence.
        if (tool->objectName() == "qt_toolbar_ext_button") {
            EXPECT_FALSE(tool->isVisible());
        }
    }
}

TEST_F(MainWindowTest, WindowCaptionsGetNothingAppended) {
    // Qt appends the display name (by default the application name) to every window title.
    ConfigureApplication();
    // Installed after ConfigureApplication, so that the scripted dialogs are the ones in force
    // whatever that call has set up.
    Dialogs::install(std::make_unique<ScriptedDialogs>());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString());
}

// Qt's own dialogs and buttons speak Russian like the program's: its translations are loaded.
TEST_F(MainWindowTest, QtsOwnTextsAreRussian) {
    ConfigureApplication();
    Dialogs::install(std::make_unique<ScriptedDialogs>());
    // Built after ConfigureApplication because the standard buttons take their texts when they are
    // created; a box made earlier could keep the English ones.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Отмена");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Сохранить как");
}

TEST_F(MainWindowTest, StatusTextGoesToTheSecondPanel) {
    // A free function without a reference to the window: the text has to find its way to the
    // window's panel and leave the user panel empty.
    SetStatusText("Подключение к серверу данных...");
    EXPECT_EQ(form->stText->text(), "Подключение к серверу данных...");
    EXPECT_TRUE(form->stUser->text().isEmpty());
}

} // namespace
