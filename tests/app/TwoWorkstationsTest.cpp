// Two workstations on one plant database of the Firebird test server: two main windows, each with
// a data module and an attachment of its own, logged in by the fast login. Code of the program
// reaches its workstation's data module and session through dm() and session(), so the window
// at work has its own made current, as on a workstation of its own.
#include "tests/app/AppTestSupport.h"

#include "app/Settings.h"
#include "app/globals.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "db/RowGuard.h"
#include "reports/ui/ReportPropForm.h"
#include "reports/ui/ReportsForm.h"
#include "session/Session.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/ServedCopy.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A workstation: its data module, its session and its main window.
struct Workstation {
    Tdm *data = nullptr;
    Session session;
    std::unique_ptr<TForm1> window;
};

class TwoWorkstations : public PlantShellTest {
  protected:
    void SetUp() override {
        PlantShellTest::SetUp();
        served = std::make_unique<ServedCopy>(databasePath());
        if (served->params.database.isEmpty())
            GTEST_SKIP() << ServedCopy::NoServer;
        ConnectionSettings c;
        c.DBName = served->params.database;
        c.DBPass = served->params.password;
        c.FastConnectEnable = true;
        c.FastConnectIdUser = 1; // the supervisor, without a password
        IniFile ini(IniFilePath());
        WriteConnectionSettings(ini, c);
        database = {c.DBName, c.DBUser, c.DBPass, "", ""};

        dmB = std::make_unique<Tdm>();
        a.data = dm.get();
        b.data = dmB.get();
        logIn(a);
        logIn(b);
    }

    void TearDown() override {
        for (Workstation *w : {&a, &b}) {
            if (!w->window)
                continue;
            at(*w);
            w->window->acDisconnect->trigger();
            w->window.reset();
        }
        at(a);
        dmB.reset();
        PlantShellTest::TearDown();
        served.reset();
    }

    void logIn(Workstation &w) {
        at(w);
        w.window = std::make_unique<TForm1>(QStringList{});
        w.window->acConnect->trigger();
        EXPECT_TRUE(w.data->pFIBDb.isAttached()) << dialogs->messageTexts().join('|').toStdString();
    }

    // Puts workstation `w` at work: its data module and session become the process's.
    void at(Workstation &w) {
        if (current_)
            current_->session = session();
        session() = w.session;
        setDm(w.data);
        current_ = &w;
    }

    // Opens the report editor of a window, the properties of report `idrep` in it, and hands the
    // property dialog over while it is open; both close afterwards.
    static void withReportProperties(TForm1 &window, int idrep,
                                     const std::function<void(TReportPropForm &)> &work) {
        OnNextModal([idrep, work](QDialog *d) {
            auto *list = qobject_cast<TReportsForm *>(d);
            ASSERT_NE(list, nullptr);
            OnNextModal([work](QDialog *p) {
                auto *props = qobject_cast<TReportPropForm *>(p);
                ASSERT_NE(props, nullptr);
                work(*props);
                if (props->isVisible())
                    props->reject();
            });
            list->reload(idrep);
            list->editReport();
            list->reject();
        });
        window.acAdmReps->trigger();
    }

    // Read back by an attachment of its own.
    QVariant stored(const QString &sql) {
        fb::Database reader;
        reader.attach(database);
        const QVariant value = ScalarOf(reader, sql);
        reader.detach();
        return value;
    }

    std::unique_ptr<ServedCopy> served;
    fb::ConnectParams database;
    std::unique_ptr<Tdm> dmB;
    Workstation a, b;
    Workstation *current_ = nullptr;
};

// B opened the report's properties first; A opens them, renames the report and saves; then B,
// still showing what it read, saves its own change: B is told, shown A's name, and A's stays.
TEST_F(TwoWorkstations, ReportPropertiesSavedOnAStayWhenBSavesWhatItReadBefore) {
    const QString nameBefore = stored("SELECT NAME FROM REPORTS WHERE IDREP = 1").toString();
    bool bStayedOpen = false;
    QString bShowsName, bShowsExtraDb;
    at(b);
    withReportProperties(*b.window, 1, [&](TReportPropForm &propsB) {
        ASSERT_EQ(propsB.edName->text(), nameBefore);

        at(a);
        withReportProperties(*a.window, 1, [](TReportPropForm &propsA) {
            propsA.edName->setText("Смены\\Правка A");
            propsA.btOk->click();
        });
        EXPECT_TRUE(dialogs->messageTexts().isEmpty())
            << dialogs->messageTexts().join('|').toStdString();

        at(b);
        propsB.edExtraDb->setText("ARC");
        propsB.btOk->click();
        bStayedOpen = propsB.isVisible();
        bShowsName = propsB.edName->text();
        bShowsExtraDb = propsB.edExtraDb->text();
    });

    EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Changed)});
    EXPECT_TRUE(bStayedOpen);
    EXPECT_EQ(bShowsName, "Смены\\Правка A");
    EXPECT_EQ(bShowsExtraDb, "");
    EXPECT_EQ(stored("SELECT NAME || '|' || COALESCE(EXTRADB, '') FROM REPORTS WHERE IDREP = 1")
                  .toString(),
              "Смены\\Правка A|");
}

} // namespace
