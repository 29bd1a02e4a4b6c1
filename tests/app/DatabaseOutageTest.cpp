// The window logged in on a Firebird server that stops and starts again: what is shown stays
// (marked as not current) instead of being emptied by a refresh, the user is told once, and the
// window attaches again and reloads by itself.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "app/ui/main.h"
#include "base/Cp1251.h"
#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"
#include "tests/app/RecordingView.h"
#include "tests/support/PrivateFbServer.h"

#include <QLabel>
#include <QTest>

namespace {

// One private server and one plant serve the whole suite, and each test starts logged in with the
// Reports view selected. A test that halts the server has to resume it, because the next test's
// SetUp logs in to the same one.
class DatabaseOutage : public ShellTest {
  protected:
    static void SetUpTestSuite() {
        server = new PrivateFbServer;
        // Without a server the plant parameters stay at their defaults; SetUp then skips each test
        // before using them.
        if (!server->started())
            return;
        plant = server->newDatabase();
        CreatePlantDatabase(plant);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ShellTest::SetUp();
        if (!server->started())
            GTEST_SKIP() << "no Firebird server of the test's own could be started";
        dm = std::make_unique<Tdm>();
        setDm(dm.get());
        // ShellTest clears only the settings files, and the recovery test reads this log, so
        // entries of earlier tests must go.
        QFile::remove(TestProgramFolder() + QStringLiteral("error.log"));
        // The factory makes a RecordingView for whichever mode is asked for, which is what makes
        // the static_cast in reports() valid.
        form = std::make_unique<TForm1>(QStringList{}, [](Mode mode, QWidget *parent) {
            return std::make_unique<RecordingView>(mode, parent);
        });
        ConnectionSettings &c = globals().connection;
        c.DBName = plant.database;
        c.DBPass = plant.password;
        // User 1 is the supervisor, who has no password, so the connect action logs in without a
        // login dialog to answer.
        c.FastConnectEnable = true;
        c.FastConnectIdUser = 1;
        form->acConnect->trigger();
        ASSERT_TRUE(session().IsConnected) << dialogs->messageTexts().join(" | ").toStdString();
        form->modeAction(Mode::Reports)->trigger();
    }
    void TearDown() override {
        // The window goes before the data module it works with. After a skipped SetUp both
        // pointers are still null and TearDown runs all the same, hence the check of dm.
        form.reset();
        if (dm)
            dm->disconnect();
        setDm(nullptr);
        dm.reset();
        ShellTest::TearDown();
    }
    RecordingView *reports() { return static_cast<RecordingView *>(form->view(Mode::Reports)); }
    int warningsAboutTheLink() const {
        return int(
            dialogs->messageTexts().filter(QStringLiteral("Потеряна связь с базой данных")).size());
    }

    static inline PrivateFbServer *server = nullptr;
    static inline fb::ConnectParams plant;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TForm1> form;
};

TEST_F(DatabaseOutage, ARefreshKeepsWhatIsShownAndTheWindowRecoversByItself) {
    // What a view reads when it reloads; the count of users stands for its list.
    int usersSeen = -1;
    reports()->onRefresh = [&] {
        dm->trnRead.start();
        dm->Query.setTransaction(dm->trnRead);
        dm->Query.prepare(QStringLiteral("SELECT COUNT(*) FROM USERS"));
        dm->Query.execute();
        dm->Query.fetch();
        usersSeen = dm->Query.value(0).toInt();
        dm->trnRead.commit();
    };
    form->acDataUpdate->trigger();
    // The baseline: selecting the mode did not refresh the view, the explicit update did, once.
    // The counts below build on this 1.
    ASSERT_EQ(reports()->refreshes, 1);
    const int usersBefore = usersSeen;

    ASSERT_TRUE(server->halt());
    form->acDataUpdate->trigger();
    EXPECT_EQ(reports()->refreshes, 1) << "a refresh without the database empties the view";
    EXPECT_EQ(warningsAboutTheLink(), 1);
    EXPECT_TRUE(form->lbNotCurrent->isVisibleTo(form.get()));
    // An outage is not a logout: the session stays, which is what lets the window come back
    // without a new login.
    EXPECT_TRUE(session().IsConnected);
    form->acDataUpdate->trigger();
    EXPECT_EQ(reports()->refreshes, 1);
    EXPECT_EQ(warningsAboutTheLink(), 1) << "the outage is told once";
    // Either text is right, depending on whether an attempt to attach again is under way at this
    // moment.
    EXPECT_TRUE(form->stText->text().startsWith(QStringLiteral("Нет связи с базой данных")) ||
                form->stText->text() == QStringLiteral("Подключение к базе данных..."))
        << form->stText->text().toStdString();

    ASSERT_TRUE(server->resume());
    {
        // A separate connection adds one user, so a view that really read the database again must
        // count usersBefore + 1, while one that kept its old data would not.
        fb::Database other;
        other.attach(plant);
        other.executeImmediate(QStringLiteral("INSERT INTO USERS (IDUSER, NAME, INFO) VALUES "
                                              "(77, 'Сменщик', '')"));
    }
    // No action is triggered here. qWaitFor runs the event loop, so the window's own retries can
    // work, for up to 60 seconds; the count goes from 1 to 2 by the automatic reload alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports()->refreshes == 2; }, 60000));
    EXPECT_EQ(usersSeen, usersBefore + 1);
    EXPECT_FALSE(form->lbNotCurrent->isVisibleTo(form.get()));
    EXPECT_EQ(form->stText->text(), QStringLiteral("Связь с базой данных восстановлена"));
    EXPECT_EQ(warningsAboutTheLink(), 1);
    EXPECT_TRUE(cp1251::decode(ProgramFile(QStringLiteral("error.log")))
                    .contains(QStringLiteral("Потеряна связь с базой данных: ")));
}

TEST_F(DatabaseOutage, LoggingOutDuringTheOutageEndsItQuietly) {
    ASSERT_TRUE(server->halt());
    form->acDataUpdate->trigger();
    ASSERT_EQ(warningsAboutTheLink(), 1);
    // Logging out must work with the server still down, and it takes the mark away because nothing
    // outdated is shown any more.
    form->acDisconnect->trigger();
    EXPECT_FALSE(session().IsConnected);
    EXPECT_FALSE(form->lbNotCurrent->isVisibleTo(form.get()));
    ASSERT_TRUE(server->resume());
    // Logged in again, the window works on at once.
    form->acConnect->trigger();
    ASSERT_TRUE(session().IsConnected)
        << dialogs->messageTexts().join(" | ").toStdString() << "\n"
        << cp1251::decode(ProgramFile(QStringLiteral("error.log"))).toStdString();
    form->modeAction(Mode::Reports)->trigger();
    form->acDataUpdate->trigger();
    // The update tried during the outage never reached the view, so the one after the new login is
    // the first. The warning count likewise stays at the 1 from before the logout.
    EXPECT_EQ(reports()->refreshes, 1);
    EXPECT_EQ(warningsAboutTheLink(), 1);
}

} // namespace
