// Connecting and logging in through the main window: the login dialog, fast login, the session
// values and what the rights show.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "app/ui/UserLogin.h"
#include "app/ui/main.h"
#include "db/schema/PlantSchema.h"
#include "reports/ui/ReportPropForm.h"
#include "session/Session.h"
#include "tests/app/EmptyModeView.h"
#include "tests/dataclient/NetTestUtil.h"
#include "tests/support/ReportListDelete.h"

#include "base/IniFile.h"
#include "dataclient/DataClient.h"
#include "dataclient/DataClientGlobal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Holds a main window with its standard views on top of the PlantShellTest environment. Login
// dialogs are modal, so a test arms an answer first and then triggers the connect action, which
// returns once the dialog has been dealt with.
class LoginTest : public PlantShellTest {
  protected:
    void SetUp() override {
        PlantShellTest::SetUp();
        form = std::make_unique<TForm1>(QStringList{});
    }
    void TearDown() override {
        // The window goes before the base class takes down the surroundings it was built in.
        form.reset();
        PlantShellTest::TearDown();
    }

    // Answers the next login dialog with a user and a password; counts the dialogs shown.
    void answerLogin(const QString &user, const QString &password) {
        // The handler runs later, from inside the dialog's own event loop, so it holds copies of
        // the user and password and not references to arguments that are gone by then.
        OnNextModal([this, user, password](QDialog *d) {
            ++loginDialogs;
            auto *login = qobject_cast<TUserLoginForm *>(d);
            // A fatal assertion here leaves only this handler, not the test that armed it.
            ASSERT_NE(login, nullptr);
            login->cbUser->setCurrentIndex(login->cbUser->findText(user));
            login->edPassword->setText(password);
            login->btOk->click();
        });
    }
    void cancelLogin() {
        OnNextModal([this](QDialog *d) {
            ++loginDialogs;
            qobject_cast<TUserLoginForm *>(d)->btExit->click();
        });
    }
    // Changes the settings in memory only; nothing is written to the settings file here.
    void enableFastLogin(int id, const QString &password) {
        ConnectionSettings &c = globals().connection;
        c.FastConnectEnable = true;
        c.FastConnectIdUser = id;
        c.FastConnectPsw = password;
    }
    // The visibility of a menu's title in the menu bar is that of its menuAction. QMenu::isVisible
    // would tell whether the menu is dropped down.
    bool shown(QMenu *menu) const { return menu->menuAction()->isVisible(); }

    std::unique_ptr<TForm1> form;
    int loginDialogs = 0;
};

TEST_F(LoginTest, DialogRefusesAWrongPasswordAndStaysOpen) {
    // Attaches the database directly, without the main window, because the dialog lists its users
    // from there.
    dm->connect({databasePath(), "SYSDBA", "", "", ""});
    TUserLoginForm login(*dm, TestUser::Operator, QString());
    EXPECT_EQ(login.cbUser->count(), 4);
    EXPECT_EQ(login.cbUser->itemText(0), "Supervisor");
    bool stayedOpen = false;
    // Armed before exec, which blocks until the dialog closes. The handler tries the wrong
    // password first, then the right one in the same dialog.
    OnNextModal([&](QDialog *) {
        EXPECT_EQ(login.cbUser->currentText(), "Оператор");
        login.edPassword->setText("4321");
        login.btOk->click();
        // The click is handled before it returns, so visibility at this point tells whether the
        // wrong password closed the dialog.
        stayedOpen = login.isVisible();
        // The refused password is left selected, so that typing replaces it.
        EXPECT_EQ(login.edPassword->selectedText(), "4321");
        login.edPassword->setText("1234");
        login.btOk->click();
    });
    ASSERT_EQ(login.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message: the first click complains and the second, with the right password, adds
    // nothing.
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Неправильный пароль!"});
    EXPECT_EQ(dialogs->records[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(login.userId(), TestUser::Operator);
    EXPECT_EQ(login.userName(), "Оператор");
}

TEST_F(LoginTest, SupervisorLogsInAndOutThroughTheMainWindow) {
    answerLogin("Supervisor", "");
    form->acConnect->trigger();
    ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(session().CurrentUserId, 1);
    EXPECT_EQ(form->stUser->text(), "Supervisor");
    // While connected, each of the three connection actions is off and only disconnecting is on;
    // the toolbar button changes its hints to match.
    EXPECT_FALSE(form->acConnect->isEnabled());
    EXPECT_FALSE(form->acConnectAs->isEnabled());
    EXPECT_FALSE(form->acSetupConnect->isEnabled());
    EXPECT_TRUE(form->acDisconnect->isEnabled());
    EXPECT_EQ(form->btConnect->toolTip(), "Отключение от базы данных");
    EXPECT_EQ(form->btConnect->statusTip(), "Отключение от базы данных");
    // The window is never shown in this test, so isVisible would be false for its toolbars either
    // way. isHidden tells whether the toolbar itself was hidden.
    EXPECT_FALSE(form->tbMain->isHidden());
    EXPECT_TRUE(shown(form->mnActions));
    // User 1 administers even without a single USERPREV row.
    EXPECT_TRUE(HasRight(10));
    EXPECT_TRUE(shown(form->mnAdm));
    EXPECT_FALSE(form->tbAdmin->isHidden());
    // The list of rights is empty and yet HasRight(10) holds, so user 1 gets administration by id.
    // The dictionaries menu does not follow from that and stays hidden.
    EXPECT_TRUE(session().UserRights.isEmpty());
    EXPECT_FALSE(shown(form->mnSpr));
    EXPECT_TRUE(dialogs->records.isEmpty());

    form->acDisconnect->trigger();
    EXPECT_FALSE(session().IsConnected);
    // Disconnecting ends the session and also detaches the database, and the checks after it
    // expect the window back in its state before login.
    EXPECT_FALSE(dm->pFIBDb.isAttached());
    EXPECT_TRUE(form->stUser->text().isEmpty());
    EXPECT_TRUE(form->tbMain->isHidden());
    EXPECT_TRUE(form->tbAdmin->isHidden());
    EXPECT_FALSE(shown(form->mnActions));
    EXPECT_FALSE(shown(form->mnAdm));
    EXPECT_TRUE(form->acConnect->isEnabled());
    EXPECT_EQ(form->btConnect->toolTip(), "Подключение к базе данных");
    EXPECT_EQ(form->btConnect->statusTip(), "Подключение к базе данных");
}

TEST_F(LoginTest, ADataServerStuckBeforeItsGreetingLeavesTheWindowResponsive) {
    // Atomic because the test sets it on its own thread while the server thread polls it.
    std::atomic<bool> drop{false};
    // The server accepts the link and then sends nothing, holding it open until the test sets drop
    // or the server is being stopped. Looking at stopping as well lets the server thread end when
    // the test fails early.
    TestServerThread mute([&](TcpLink &) {
        while (!drop && !mute.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Written before the login, since connecting is what starts the data client with these
    // settings. The port is asked of the running server and not fixed.
    IniFile settings(DataClientSettingsFile(globals().IniFileName));
    settings.writeInteger(kDataClientSection, "DataClientProtocol", 1);
    settings.writeString(kDataClientSection, "Host", "127.0.0.1");
    settings.writeInteger(kDataClientSection, "Port", mute.Port());
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // The counter rises only while the event loop turns, which makes it a measure of whether the
    // window still responds.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    answerLogin("Supervisor", "");
    form->acConnect->trigger();
    // The session is up although the data client is still connecting, so the login does not wait
    // for the data server.
    ASSERT_TRUE(session().IsConnected);
    ASSERT_TRUE(DataClient() && DataClient()->Connecting());
    const int atLogin = ticks;
    // Turns the event loop in slices of up to 20 ms until the condition holds or 10 seconds have
    // passed. The condition is asked once more at the end, so a timeout shows as a failed check
    // and not as a hang.
    const auto processUntil = [](const std::function<bool()> &done) {
        const qint64 fuse = SteadyMs() + 10000;
        while (!done() && SteadyMs() < fuse)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    // The window goes on while the server says nothing, and tells what it waits for.
    EXPECT_TRUE(processUntil([&] { return ticks >= atLogin + 10; }));
    // Ten more ticks of 10 ms have passed since the login, about 100 ms, and the attempt is still
    // open: the window was live during the wait and not after it.
    EXPECT_TRUE(DataClient()->Connecting());
    EXPECT_EQ(form->stText->text(), "Подключение к серверу данных...");

    drop = true; // the attempt fails: the text goes, the link shows as none
    EXPECT_TRUE(processUntil([&] { return form->stText->text().isEmpty(); }));
    EXPECT_FALSE(DataClient()->Connecting());
    EXPECT_TRUE(DataClient()->NoLink());
    // After the failed attempt the client has no link but has not been stopped; disconnecting the
    // session has to leave it inactive.
    form->acDisconnect->trigger();
    EXPECT_FALSE(DataClient()->Active());
}

TEST_F(LoginTest, RightsDecideMenusAndModeButtons) {
    // The flags after the user and password say which parts must be visible, in the order in which
    // the loop below checks them.
    struct Case {
        const char *user, *password;
        bool admin, dictionaries, products, reports, input, dynGraf, ctrl;
    };
    const Case cases[] = {
        // Reports granted, right 12, but not right 17.
        {"Технолог", "1234", false, true, true, true, false, false, false},
        {"Оператор", "1234", false, false, false, false, true, true, true},
        // Neither administration nor dictionaries for a user other than 1 without rights.
        {"Кладовщик", "", false, false, false, false, false, false, false},
    };
    // One window serves the users in turn, so whatever the previous user was shown must be gone
    // again when the next one logs in.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        answerLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        form->acConnect->trigger();
        ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
        EXPECT_EQ(shown(form->mnAdm), c.admin);
        // The toolbar has to agree with the administration menu, so the same flag is checked in
        // its negated form.
        EXPECT_EQ(form->tbAdmin->isHidden(), !c.admin);
        EXPECT_EQ(shown(form->mnSpr), c.dictionaries);
        EXPECT_EQ(form->mnuSprProduct->isVisible(), c.products);
        EXPECT_FALSE(form->mnuSprBrigada->isVisible());
        EXPECT_EQ(form->modeAction(Mode::Reports)->isVisible(), c.reports);
        EXPECT_EQ(form->modeAction(Mode::ManualInput)->isVisible(), c.input);
        EXPECT_EQ(form->modeAction(Mode::DynGraf)->isVisible(), c.dynGraf);
        EXPECT_EQ(form->modeAction(Mode::CtrlModules)->isVisible(), c.ctrl);
        EXPECT_FALSE(form->modeAction(Mode::Trends)->isVisible());
        EXPECT_FALSE(form->miExport->isVisible());
        // Nothing to drop down without the export item: no arrow on "Печать".
        EXPECT_EQ(form->btPrint->menu(), nullptr);
        form->acDisconnect->trigger();
        // Lets events left over from the disconnect run before the next user logs in.
        QApplication::processEvents();
    }
}

// A user who had no report at login sees the button as soon as one is made for them, and it goes
// again with their last report.
TEST_F(LoginTest, ReportsButtonFollowsTheReportsMadeAndDeleted) {
    answerLogin("Оператор", "1234");
    form->acConnect->trigger();
    ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
    QAction *reports = form->modeAction(Mode::Reports);
    // Fatal, because the test would prove nothing about the button appearing if it were visible
    // already.
    ASSERT_FALSE(reports->isVisible());

    // Declared outside the block, since the id is needed for the deletion after the editor is
    // gone.
    int created = 0;
    {
        TReportPropForm editor(0, QString(), {});
        editor.edName->setText("Мой отчет");
        // The save itself must make the button appear; there is no new login between this and the
        // check.
        ASSERT_TRUE(editor.SaveReportProperties(false))
            << dialogs->messageTexts().join(" | ").toStdString();
        created = editor.reportId();
    }
    EXPECT_TRUE(reports->isVisible());

    // Fatal assertions inside a helper return only from the helper, so this wrapper is what stops
    // the test when the deletion fails.
    ASSERT_NO_FATAL_FAILURE(DeleteReportInList(created, *dialogs));
    EXPECT_FALSE(reports->isVisible());
    form->acDisconnect->trigger();
}

TEST_F(LoginTest, FastLoginSkipsTheDialog) {
    // Set after the window was built and before connecting, so the connect action finds the user
    // and password ready and needs no dialog.
    enableFastLogin(TestUser::Operator, "1234");
    form->acConnect->trigger();
    ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(session().CurrentUserName, "Оператор");
    // The comparison covers the order as well as the values of the rights.
    EXPECT_EQ(session().UserRights, (QList<int>{16, 17, 18}));
}

TEST_F(LoginTest, FailedFastLoginStaysSilentAndFallsBackToTheDialog) {
    // Two ways to fail: an existing user with a wrong password, and the id 99 with a password that
    // is valid for the operator.
    for (auto [id, password] : {std::pair{TestUser::Operator, QStringLiteral("wrong")},
                                std::pair{99, QStringLiteral("1234")}}) {
        SCOPED_TRACE(id);
        // Needed on each turn, because the failed attempt before it has switched fast login off.
        enableFastLogin(id, password);
        form->acConnect->trigger();
        EXPECT_FALSE(session().IsConnected);
        // A refused fast login must also let go of the database it had attached to check the user.
        EXPECT_FALSE(dm->pFIBDb.isAttached());
        EXPECT_TRUE(dialogs->records.isEmpty());
        EXPECT_FALSE(globals().connection.FastConnectEnable);
        // Off until the program restarts: the next "Войти" asks.
        cancelLogin();
        form->acConnect->trigger();
        // One dialog over the two attempts: the failed fast login opened none and the second
        // connect asked.
        EXPECT_EQ(loginDialogs, 1);
        EXPECT_FALSE(session().IsConnected);
        // Both turns run in the same fixture, so the count has to start again from zero.
        loginDialogs = 0;
    }
    // Switching fast login off touches the memory only; the key must not turn up in the settings
    // file.
    EXPECT_FALSE(ProgramFile("gravolt.ini").contains("FastConnectEnable"));
}

TEST_F(LoginTest, ConnectAsAlwaysShowsTheDialog) {
    // Fast login is ready for one user while the dialog answers with another, so the resulting
    // user id tells which way the login went.
    enableFastLogin(TestUser::Operator, "1234");
    answerLogin("Технолог", "1234");
    form->acConnectAs->trigger();
    ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(session().CurrentUserId, TestUser::Technolog);
    // Passing over fast login this once does not switch it off, unlike a failed attempt.
    EXPECT_TRUE(globals().connection.FastConnectEnable);
}

TEST_F(LoginTest, UnopenableDatabaseIsReportedAndLeavesTheProgramDisconnected) {
    // Points the connection at a file that does not exist, after the window was built and before
    // it connects.
    globals().connection.DBName = TestProgramFolder() + "missing.fdb";
    form->acConnect->trigger();
    EXPECT_FALSE(session().IsConnected);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка подключения к базе данных!"});
    // The database is opened before anyone is asked to log in, so a failure there shows the error
    // alone.
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_TRUE(form->acConnect->isEnabled());
    EXPECT_TRUE(form->tbMain->isHidden());
}

TEST_F(LoginTest, DatabaseLackingTablesIsRefusedNamingThem) {
    // A database file of its own, so that dropping tables does not touch the one the other tests
    // use.
    fb::ConnectParams p;
    p.database = TestProgramFolder() + "partial.fdb";
    {
        // The block ends this connection before the window opens the same file.
        fb::Database db;
        db.create(p);
        CreateBaseSchema(db);
        db.executeImmediate("DROP TABLE USERTRD");
        db.executeImmediate("DROP TABLE TRENDS");
    }
    globals().connection.DBName = p.database;
    cancelLogin(); // a login dialog would be the fault: it must not hang the test
    form->acConnect->trigger();
    EXPECT_FALSE(session().IsConnected);
    // The message names the tables in the order TRENDS, USERTRD, although they were dropped the
    // other way round.
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"В базе данных нет таблиц: TRENDS, USERTRD!"});
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_FALSE(dm->pFIBDb.isAttached());
    // The removal is checked too, so that no database file is left behind in the program folder.
    EXPECT_TRUE(QFile::remove(p.database));
}

TEST_F(LoginTest, ClosingWhileConnectedDisconnectsFirst) {
    enableFastLogin(TestUser::Operator, "1234");
    form->acConnect->trigger();
    ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
    // Opens a mode first, so that closing has a shown view to put away as well as a session to
    // end.
    form->modeAction(Mode::ManualInput)->trigger();
    // close returns true when the window accepted it; being connected must not hold it back.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(session().IsConnected);
    EXPECT_FALSE(dm->pFIBDb.isAttached());
    EXPECT_TRUE(form->view(Mode::ManualInput)->panel()->isHidden());
}

// Views and the data client are called at their fixed points of both sequences.
class SessionOrderTest : public PlantShellTest {
  protected:
    // A view that does nothing but note its login and logout under its mode number. It keeps a
    // reference to the fixture's list, which has to outlive the window that owns the views.
    class OrderView : public EmptyModeView {
      public:
        OrderView(Mode mode, QStringList &events, QWidget *parent)
            : EmptyModeView(
                  QString(), false, [] { return true; }, parent),
              mode_(int(mode)), events_(events) {}
        bool OnLogin() override {
            events_ << QStringLiteral("login %1").arg(mode_);
            // The result is the same for each view, so no view holds up the login of those after
            // it.
            return true;
        }
        void OnLogout() override { events_ << QStringLiteral("logout %1").arg(mode_); }

      private:
        int mode_;
        QStringList &events_;
    };

    QStringList events;
};

TEST_F(SessionOrderTest, DataClientAndViewsRunInTheirOrder) {
    // The hooks write into the same list as the views, which is what makes the order between data
    // client and views visible.
    SessionHooks hooks;
    hooks.connectDataClient = [this] { events << "data client start"; };
    hooks.disconnectDataClient = [this] { events << "data client stop"; };
    TForm1 form(
        {},
        [this](Mode mode, QWidget *parent) {
            return std::make_unique<OrderView>(mode, events, parent);
        },
        hooks);
    // Fast login keeps a modal dialog out of this test.
    globals().connection.FastConnectEnable = true;
    globals().connection.FastConnectIdUser = TestUser::Operator;
    globals().connection.FastConnectPsw = "1234";
    form.acConnect->trigger();
    ASSERT_TRUE(session().IsConnected);
    form.acDisconnect->trigger();
    // Reports, trends, manual input, control modules, dynamic graphs, maintenance.
    const QStringList order{"0", "1", "2", "5", "4", "3"};
    // Fourteen entries in all: the client's start, six logins, six logouts and the client's stop.
    // Logouts run in the same order as logins, not reversed, and the client encloses both runs.
    QStringList expected{"data client start"};
    for (const QString &m : order)
        expected << "login " + m;
    for (const QString &m : order)
        expected << "logout " + m;
    expected << "data client stop";
    EXPECT_EQ(events, expected);
}

} // namespace
