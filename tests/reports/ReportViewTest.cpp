// The "Отчеты" mode under the offscreen platform against the demo plant: the tree, loading a
// report with its parameter panel, refreshing into the preview, and the panel's own behaviour.
#include "tests/params/PlantSession.h"
#include "tests/support/HostedView.h"
#include "tests/support/WidgetTests.h"

#include "db/DataSet.h"
#include "db/RowGuard.h"
#include "params/ParamStateFile.h"
#include "params/ui/ParamControls.h"
#include "params/ui/ParamProp.h"
#include "params/ui/ParamStock.h"
#include "params/ui/ParamTesting.h"
#include "params/ui/Params.h"
#include "reports/ReportVars.h"
#include "reports/engine/ui/PrintService.h"
#include "reports/engine/ui/ReportPreview.h"
#include "reports/ui/ReportPropForm.h"
#include "reports/ui/ReportVarsForm.h"
#include "reports/ui/ReportView.h"
#include "session/Session.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/ReportListDelete.h"
#include "uikit/TreePath.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs the reports mode end to end through its widgets: each test of the fixture gets a session
// and a hosted view, drives them by tree selection, actions, keys or clicks, and reads the outcome
// from the preview, the status texts, the recorded dialogs and the database. Dialogs are answered
// from queues filled beforehand, so an answer has to be in place before the step that asks. Data a
// test needs is written straight into the tables ahead of the login or window that reads it. The
// variable here exists for its initializer, which hands the environment to GoogleTest before the
// tests start; GoogleTest then owns it.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_reports_ui"));

// Walks the subtree depth first, parent before children, and indents each text by two spaces per
// level. One list comparison therefore checks nesting and sibling order together: a folder two
// levels down, such as B under A, comes out as "    B".
QStringList treeLines(QTreeWidgetItem *item, int depth = 0) {
    QStringList lines{QString(depth * 2, ' ') + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        lines << treeLines(item->child(i), depth + 1);
    return lines;
}

// Compares the whole text of single items, so callers pass the last part of a report's name
// ("яблоко"), not its stored path. When several items share a text the first one found wins;
// without a match the result is null.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The report view in its host window.
class ReportView : public PlantSessionTest, protected HostedView<TReportViewForm> {
  protected:
    // The session has to exist before the view is opened on it, and TearDown goes the opposite way
    // so that the view closes while the session is still there.
    void SetUp() override {
        PlantSessionTest::SetUp();
        openView();
    }
    void TearDown() override {
        closeView();
        PlantSessionTest::TearDown();
    }
};

// Follows one user from login to logout: the tree is filled, a report is chosen and prepared,
// prepared again for another month, then left for a folder.
TEST_F(ReportView, OperatorSelectsASampleReportAndSeesItsPages) {
    ASSERT_TRUE(view->OnLogin());
    // Report names are stored as paths with backslashes ("Демо\Смены модулей за период"); the part
    // before the backslash becomes a folder under the root "Отчеты".
    EXPECT_EQ(treeLines(view->treeRep->topLevelItem(0)),
              QStringList({"Отчеты", "  Демо", "    Месячный отчет по продуктам",
                           "    Сменный отчет по модулям", "    Смены модулей за период"}));
    showView();
    QTreeWidgetItem *monthly = findItem(view->treeRep, "Месячный отчет по продуктам");
    ASSERT_TRUE(monthly);
    // Choosing the item is enough to load the report and prepare it once; the refresh action has
    // not been touched yet, and the three statuses below come from this step alone.
    view->treeRep->setCurrentItem(monthly);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join('|').toStdString();
    EXPECT_FALSE(view->pnlRepPrm->isHidden());
    EXPECT_EQ(statuses, QStringList({"Загрузка отчета...", "Формирование отчета...", "Ок"}));
    EXPECT_FALSE(view->frPreview->isEmpty());

    // February 2025 holds the demo statistics: several pages, grouped by product.
    auto *month = view->pnlRepPrm->findChild<TDateTimeWesPrm *>();
    ASSERT_TRUE(month);
    month->dateEdit()->setDate(QDate(2025, 2, 1));
    // The second preparation takes the month from the panel, which the first page proves by its
    // "за 02.2025" line.
    refresh->trigger();
    EXPECT_EQ(statuses.last(), "Ок");
    ASSERT_GE(view->frPreview->pageCount(), 2);
    EXPECT_TRUE(view->frPreview->report().pageLines(0).contains("за 02.2025"))
        << view->frPreview->report().pageLines(0).join('\n').toStdString();
    // Preparing must not leave the shared read transaction open once the pages are built.
    EXPECT_FALSE(data->trnRead.isActive());

    // The picture is taken only when the environment variable holds a file path; an ordinary run
    // skips this block.
    const QString shot = qEnvironmentVariable("GRAVOLT_SCREENSHOT");
    if (!shot.isEmpty()) {
        view->setTreeWidth(260);
        view->frPreview->fitWidth();
        // Lets the new tree width and page scale take effect before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(host->grab().save(shot));
    }

    // A folder node clears the preview and hides the panel.
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Демо"));
    EXPECT_TRUE(view->frPreview->isEmpty());
    EXPECT_TRUE(view->pnlRepPrm->isHidden());
    view->OnLogout();
    // Logging out removes the root as well, unlike a login without reports, which leaves the root
    // standing with no children.
    EXPECT_EQ(view->treeRep->topLevelItemCount(), 0);
}

// The print box answered with "print to a PDF file".
class PdfFilePrintService : public report::PrintService {
  public:
    explicit PdfFilePrintService(QString path) : path_(std::move(path)) {}
    // Stands in for the dialog: it points the printer at the file and returns true, which lets the
    // print go on as if the user had confirmed.
    bool setUp(QPrinter &printer, int, QWidget *) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        return true;
    }

  private:
    QString path_;
};

// Looks through the first toolbar found inside the preview and compares the visible texts. Callers
// use the result without a null check, so the texts they pass must match those on the toolbar
// exactly.
QAction *previewAction(report::ReportPreview *preview, const QString &text) {
    for (QAction *a : preview->findChild<QToolBar *>()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Every road from the preview into a file (its own toolbar, the main window's export, a print
// into a file) holds to the export right; a user who has it gets the files.
TEST_F(ReportView, OnlyAUserWithTheExportRightPutsTheReportIntoFiles) {
    QTemporaryDir out;
    // The toolbar and export entries ignore the path argument because they receive it as the
    // answer to the file dialog; the print entry hands it to its print service instead.
    const struct {
        const char *road;
        std::function<void(TReportViewForm &, const QString &)> write;
    } roads[] = {
        {"toolbar Сохранить",
         [](TReportViewForm &v, const QString &) {
             previewAction(v.frPreview, "Сохранить")->trigger();
         }},
        {"toolbar Экспорт",
         [](TReportViewForm &v, const QString &) {
             previewAction(v.frPreview, "Экспорт")->trigger();
         }},
        {"main window export", [](TReportViewForm &v, const QString &) { v.ExportCurrent(); }},
        {"print into a file",
         [](TReportViewForm &v, const QString &path) {
             v.frPreview->setPrintService(std::make_unique<PdfFilePrintService>(path));
             v.PrintCurrent();
         }},
    };
    // The same roads are walked twice, first without the right and then with it, so a file that is
    // missing for the first user cannot be blamed on a road that never works.
    const struct {
        int user;
        const char *name;
        bool allowed;
    } users[] = {{DemoUser::Operator, "Оператор", false}, {3, "Технолог", true}};
    for (const auto &u : users) {
        loginAs(u.user, u.name);
        // The rights are read after the switch of user and before the view logs in, so that the
        // view starts with the rights of this user and not of the one before.
        LoadUserRights(*data);
        ASSERT_TRUE(view->OnLogin());
        showView();
        view->treeRep->setCurrentItem(findItem(view->treeRep, "Месячный отчет по продуктам"));
        ASSERT_FALSE(view->frPreview->isEmpty());
        // A user without the right does not even see the two commands, yet the loop below still
        // triggers them, so hiding alone would not pass the test.
        for (const char *command : {"Сохранить", "Экспорт"})
            EXPECT_EQ(previewAction(view->frPreview, command)->isVisible(), u.allowed)
                << u.name << ' ' << command;
        for (const auto &r : roads) {
            // User and road both go into the name, for example "3 main window export.csv" or "3
            // print into a file.pdf". Each existence check thus looks at a file that no other road
            // could have made.
            const QString path =
                out.filePath(QString("%1 %2.%3")
                                 .arg(u.user)
                                 .arg(r.road)
                                 .arg(QString(r.road).startsWith("print") ? "pdf" : "csv"));
            // A refused road may stop before it asks for a file, leaving its path in the queue.
            // Without this the next road would be answered with the wrong path.
            dialogs->fileAnswers.clear();
            dialogs->fileAnswers.enqueue(path);
            // Emptied for every road, so the message check after the loop sees only what the last
            // road, the print, had to say.
            dialogs->records.clear();
            r.write(*view, path);
            EXPECT_EQ(QFileInfo::exists(path), u.allowed) << u.name << ": " << r.road;
        }
        // Exactly one message is expected: the refusal is spoken once and no second complaint
        // follows it.
        if (!u.allowed) {
            EXPECT_EQ(dialogs->messageTexts(),
                      QStringList{"Нет права на сохранение отчета в файл!"});
        }
        view->OnLogout();
    }
}

// The print box cancelled, counting how often it was asked.
class CountingPrintService : public report::PrintService {
  public:
    // Keeps a reference because the service itself is given away to the preview and the test can
    // no longer ask it. The counter has to stay alive for as long as something may still call
    // setUp.
    explicit CountingPrintService(int &asked) : asked_(asked) {}
    // False means the user cancelled, so the request is counted and nothing is printed.
    bool setUp(QPrinter &, int, QWidget *) override {
        ++asked_;
        return false;
    }

  private:
    int &asked_;
};

// The keys act wherever the focus is in the mode, sent as real key presses.
TEST_F(ReportView, KeysRefreshPrintAndFind) {
    ASSERT_TRUE(view->OnLogin());
    showView();
    host->activateWindow();
    // Shortcuts are delivered only in an active window, so the key presses below would go nowhere
    // if this wait were left out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Месячный отчет по продуктам"));
    ASSERT_FALSE(view->frPreview->isEmpty());
    int printBoxes = 0;
    view->frPreview->setPrintService(std::make_unique<CountingPrintService>(printBoxes));

    // Focus starts in the tree, outside the preview, to show that the keys do not depend on the
    // preview having it.
    view->treeRep->setFocus();
    statuses.clear();
    QTest::keyClick(view->treeRep, Qt::Key_F5);
    // There is no "Загрузка отчета..." this time: F5 prepares the loaded report again without
    // loading it anew.
    EXPECT_EQ(statuses, QStringList({"Формирование отчета...", "Ок"}));
    QTest::keyClick(view->treeRep, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printBoxes, 1);
    QTest::keyClick(view->treeRep, Qt::Key_F, Qt::ControlModifier);
    // The find field is identified by the focus having moved into it; if Ctrl+F left the focus in
    // the tree, the cast gives null and the test stops here.
    auto *find = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(find);
    EXPECT_EQ(find->placeholderText(), "Найти");
    // From the find field on: the print key still prints.
    QTest::keyClick(find, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printBoxes, 2);
}

// Folders the user opened stay open when the tree is filled again, at the next login too; a name
// wider than the tree shows whole in its tooltip.
TEST_F(ReportView, TreeKeepsOpenFoldersAndShowsWholeNames) {
    const QString longName = "Очень длинное название отчета о работе дозаторов за период";
    // Advancing the table's own generator gives a number that does not collide with the demo
    // reports or with those added by other tests.
    const int idrep = scalarElsewhere("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
    executeElsewhere("INSERT INTO REPORTS (IDREP, NAME, DTUPDATE) VALUES "
                     "(?, ?, CURRENT_TIMESTAMP)",
                     {idrep, "Длинные\\" + longName});
    // A report appears in a user's tree only through a USERREP row, so the new one is granted to
    // user 3 before that user logs in.
    executeElsewhere("INSERT INTO USERREP (IDUSER, IDREP) VALUES (3, ?)", {idrep});
    loginAs(3, "Технолог");
    ASSERT_TRUE(view->OnLogin());
    showView();
    QTreeWidgetItem *folder = findItem(view->treeRep, "Длинные");
    ASSERT_TRUE(folder);
    folder->setExpanded(true);

    // Looks the item up again on every call, because filling the tree can replace its items and a
    // pointer from before the login may be dead.
    const auto expanded = [this](const QString &text) {
        QTreeWidgetItem *item = findItem(view->treeRep, text);
        return item && item->isExpanded();
    };
    // A second login without a logout fills the tree over the old one. The logout further down
    // empties it first, so the open folders have to be remembered somewhere other than in the
    // items.
    ASSERT_TRUE(view->OnLogin());
    EXPECT_TRUE(expanded("Длинные"));
    EXPECT_FALSE(expanded("Демо"));
    view->OnLogout();
    ASSERT_TRUE(view->OnLogin());
    EXPECT_TRUE(expanded("Отчеты"));
    EXPECT_TRUE(expanded("Длинные"));
    EXPECT_FALSE(expanded("Демо"));

    // At 160 pixels the long name no longer fits while "Демо" still does, which gives one item for
    // each branch of the tooltip rule.
    view->setTreeWidth(160);
    QApplication::processEvents();
    const auto toolTipOf = [this](const QString &text) {
        QTreeWidgetItem *item = findItem(view->treeRep, text);
        // The help event is sent directly to the viewport, at a point a little inside the item's
        // row, so the test does not wait for the hover delay. An empty result means that no
        // tooltip is showing.
        const QPoint at = view->treeRep->visualItemRect(item).topLeft() + QPoint(40, 4);
        QHelpEvent help(QEvent::ToolTip, at, view->treeRep->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->treeRep->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(toolTipOf("Демо"), ""); // whole in sight
    EXPECT_EQ(toolTipOf(longName), longName);
    executeElsewhere("DELETE FROM USERREP WHERE IDREP=?", {idrep});
}

// What the administration windows do reaches the tree at once: a new report shows to the user
// who made it, a deleted one goes, and the report being looked at stays selected.
TEST_F(ReportView, TreeFollowsTheAdministrationWindows) {
    loginAs(3, "Технолог");
    ASSERT_TRUE(view->OnLogin());
    showView();
    QTreeWidgetItem *monthly = findItem(view->treeRep, "Месячный отчет по продуктам");
    view->treeRep->setCurrentItem(monthly);
    ASSERT_FALSE(view->frPreview->isEmpty());
    // Remembered by report number, since the tree item itself may not survive the changes that
    // follow.
    const int monthlyId = view->selectedReport();

    int created = 0;
    {
        // An id of 0 opens the form for a new report; its real number can be read from the form
        // only after the save.
        TReportPropForm form(0, QString(), {});
        form.edName->setText("Новые\\Мой отчет");
        ASSERT_TRUE(form.SaveReportProperties(false));
        created = form.reportId();
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join('|').toStdString();
    // No login or refill is asked for here: the item must have appeared as a result of the save
    // alone.
    QTreeWidgetItem *mine = findItem(view->treeRep, "Мой отчет");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->data(0, TreeItemRefRole).toInt(), created);
    // The save also granted the report to its maker, with exactly one row and no duplicate.
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM USERREP WHERE IDUSER=3 AND IDREP=?", {created})
                  .toInt(),
              1);
    EXPECT_EQ(view->selectedReport(), monthlyId);
    EXPECT_FALSE(view->frPreview->isEmpty());

    // A user who is no row of USERS cannot be granted the report: told so, nothing breaks.
    session().CurrentUserId = 999;
    {
        TReportPropForm form(0, QString(), {});
        form.edName->setText("Новые\\Ничей");
        // The save itself still succeeds for user 999; only the grant fails, and that is reported
        // in a single message.
        ASSERT_TRUE(form.SaveReportProperties(false));
        // No user was granted this report, so the test removes the row directly instead of through
        // the tree.
        executeElsewhere("DELETE FROM REPORTS WHERE IDREP=?", {form.reportId()});
    }
    ASSERT_EQ(dialogs->messageTexts().size(), 1);
    EXPECT_TRUE(dialogs->messageTexts()[0].contains("Пользователи"))
        << dialogs->messageTexts()[0].toStdString();
    // Put back before the deletion below, which is to run as the user who made the report.
    session().CurrentUserId = 3;

    // Deleting the report on screen clears the preview.
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Мой отчет"));
    // The helper has fatal checks of its own, and those only leave the helper. The wrapper carries
    // such a failure up, so the test does not go on with a report that was never deleted.
    ASSERT_NO_FATAL_FAILURE(DeleteReportInList(created, *dialogs));
    EXPECT_EQ(findItem(view->treeRep, "Мой отчет"), nullptr);
    EXPECT_EQ(view->selectedReport(), 0);
    EXPECT_TRUE(view->frPreview->isEmpty());
    EXPECT_TRUE(view->pnlRepPrm->isHidden());
}

// Sets up four reports that differ in how far they get: two prepare normally, one cannot be
// loaded, and one loads but fails when its query runs.
TEST_F(ReportView, FoldersNestAndSortAndFailuresAreShownAsTheyShould) {
    // Stored out of order on purpose of the check: "яблоко" goes in before "абрикос", and the tree
    // must show them the other way round.
    const char *names[] = {"A\\B\\яблоко", "A\\B\\абрикос", "A\\Пустой", "A\\Сломанный"};
    for (const char *name : names) {
        const int idrep =
            scalarElsewhere("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
        const bool broken = QString(name).endsWith("Сломанный");
        // The empty definition fails at loading. The broken one is well formed, so it loads, and
        // fails only when its query names a table that does not exist.
        const QByteArray definition =
            QString(name).endsWith("Пустой")
                ? QByteArray()
                : QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gravolt-report "
                             "version=\"1\" title=\"t\">\n <datasource name=\"D\" "
                             "connection=\"pFIBDb\">") +
                      (broken ? "SELECT NOTHING FROM NOWHERE" : "SELECT 1 AS X FROM RDB$DATABASE") +
                      "</datasource>\n <page>\n  <band id=\"1\" kind=\"MasterData\" name=\"Data\" "
                      "height=\"6\" datasource=\"D\">\n   <text id=\"2\" x=\"0\" y=\"0\" "
                      "width=\"30\" height=\"6\">[X]</text>\n  </band>\n </page>\n"
                      "</gravolt-report>\n";
        // All four get the same parameter list, so a hidden panel under a failed report comes from
        // the failure and not from having no parameters.
        executeElsewhere("INSERT INTO REPORTS (IDREP, NAME, DTUPDATE, FRFILE, PRMLIST) VALUES "
                         "(?, ?, CURRENT_TIMESTAMP, ?, 'EDIT E {HEIGHT=60}')",
                         {idrep, QString(name), definition});
        executeElsewhere("INSERT INTO USERREP (IDUSER, IDREP) VALUES (?, ?)",
                         {DemoUser::Mechanic, idrep});
    }
    loginAs(DemoUser::Mechanic, "Механик");
    ASSERT_TRUE(view->OnLogin());
    EXPECT_EQ(treeLines(view->treeRep->topLevelItem(0)),
              QStringList({"Отчеты", "  A", "    B", "      абрикос", "      яблоко", "    Пустой",
                           "    Сломанный", "  Демо", "    Месячный отчет по продуктам",
                           "    Сменный отчет по модулям", "    Смены модулей за период"}));
    showView();
    view->treeRep->setCurrentItem(findItem(view->treeRep, "яблоко"));
    EXPECT_EQ(statuses.last(), "Ок");
    // The height comes from the {HEIGHT=60} token of the report's single parameter.
    EXPECT_EQ(view->pnlRepPrm->height(), 60);

    statuses.clear();
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Пустой"));
    ASSERT_EQ(dialogs->messageTexts().size(), 1);
    // The cause beneath, not only in error.log.
    EXPECT_TRUE(dialogs->messageTexts()[0].startsWith("Ошибка загрузки отчета!\n"))
        << dialogs->messageTexts()[0].toStdString();
    // Being longer than the heading proves that a cause follows it, without tying the test to the
    // wording of that cause.
    EXPECT_GT(dialogs->messageTexts()[0].size(), QString("Ошибка загрузки отчета!\n").size());
    // The sequence stops at the first status: a report that could not be loaded is never prepared.
    EXPECT_EQ(statuses, QStringList({"Загрузка отчета..."}));
    EXPECT_TRUE(view->frPreview->isEmpty());
    EXPECT_TRUE(view->pnlRepPrm->isHidden());
    // "Обновить" under the failed report prepares nothing, least of all the one before.
    refresh->trigger();
    EXPECT_TRUE(view->frPreview->isEmpty());

    view->treeRep->setCurrentItem(findItem(view->treeRep, "Сломанный"));
    EXPECT_EQ(statuses.last(), "Ошибка формирования отчета!");
    // A failed query has to end the read transaction just as a successful one does.
    EXPECT_FALSE(data->trnRead.isActive());

    // A user without reports gets no button.
    loginAs(DemoUser::Supervisor, "Supervisor");
    // The grants are removed before the login, which reads them. OnLogin then returns false to say
    // that this user has nothing to open.
    executeElsewhere("DELETE FROM USERREP WHERE IDUSER=1");
    EXPECT_FALSE(view->OnLogin());
    EXPECT_EQ(view->treeRep->topLevelItem(0)->childCount(), 0);
}

// A prepare that runs past half a second shows a box whose "Отмена" stops it: the preview keeps
// the pages it showed and the stopped read leaves no transaction behind.
TEST_F(ReportView, CancellingALongRefreshKeepsThePreviousPreview) {
    const int idrep = scalarElsewhere("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
    // LINES=1 gives a page at once; LINES=1000 a million rows.
    const QByteArray definition =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gravolt-report version=\"1\" "
        "title=\"t\">\n <variable name=\"LINES\">1</variable>\n <datasource name=\"D\" "
        "connection=\"pFIBDb\">WITH RECURSIVE N (I) AS "
        "(SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I &lt; 1000) SELECT A.I "
        "AS X FROM N A CROSS JOIN N B WHERE A.I &lt;= CAST(:LINES AS INTEGER)</datasource>\n "
        "<page>\n  <band id=\"1\" kind=\"MasterData\" name=\"Data\" height=\"6\" "
        "datasource=\"D\">\n   <text id=\"2\" x=\"0\" y=\"0\" width=\"30\" "
        "height=\"6\">[X]</text>\n  </band>\n </page>\n</gravolt-report>\n";
    // The parameter carries the name of the report's LINES variable, so what is typed into the
    // panel takes the place of the default 1 in the query.
    executeElsewhere("INSERT INTO REPORTS (IDREP, NAME, DTUPDATE, FRFILE, PRMLIST) VALUES "
                     "(?, 'Долгий', CURRENT_TIMESTAMP, ?, 'EDIT LINES {LABEL=Строк}')",
                     {idrep, definition});
    executeElsewhere("INSERT INTO USERREP (IDUSER, IDREP) VALUES (?, ?)",
                     {DemoUser::Mechanic, idrep});
    loginAs(DemoUser::Mechanic, "Механик");
    ASSERT_TRUE(view->OnLogin());
    showView();
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Долгий"));
    auto *rows = view->pnlRepPrm->findChild<TEditWesPrm *>();
    ASSERT_TRUE(rows);
    // N holds the numbers 1 to 1000, and the query keeps the rows of A up to LINES, each joined
    // with all 1000 rows of B. So 1 gives 1 x 1000 = 1000 rows, and 1000 gives 1000 x 1000 =
    // 1,000,000.
    rows->edit()->setText("1");
    refresh->trigger();
    ASSERT_EQ(statuses.last(), "Ок");
    // Kept as the mark of the old preview, to be compared after the cancelled run.
    const int shownPages = view->frPreview->pageCount();
    ASSERT_GE(shownPages, 1);

    // Leaves out the connection that asks, whose own transaction would otherwise be counted.
    // Others may hold transactions of their own, so the test compares the number before and after
    // instead of expecting zero.
    const auto openTransactions = [] {
        return scalarElsewhere("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
            .toInt();
    };
    const int transactionsBefore = openTransactions();
    rows->edit()->setText("1000");
    // The box counts the rows read while the query runs.
    const QRegularExpression counted("\nПрочитано строк: ([0-9]+), страниц: [0-9]+$");
    // The condition is given the box's text and holds only once at least one row has been counted.
    // Text that does not match yields an empty capture, which converts to 0, so a box without a
    // count does not satisfy it.
    EXPECT_TRUE(refreshCancelledFromTheBox("Формирование отчета...", [&](const QString &text) {
        return counted.match(text).captured(1).toLongLong() > 0;
    })) << boxText.toStdString();
    EXPECT_EQ(statuses.last(), "Формирование отчета отменено");
    EXPECT_EQ(view->frPreview->pageCount(), shownPages);
    // A cancel is the user's own choice and is told in the status only, not in an error box.
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
    EXPECT_EQ(openTransactions(), transactionsBefore);
}

TEST_F(ReportView, PanelPlacesItsParametersAndObeysTheWholePanelTokens) {
    QWidget panel;
    panel.resize(600, 41);
    // The list mixes plain parameters, one aligned to the top, a kind that does not exist and one
    // without any width, so that a single layout covers them all.
    BuildParamPanel(&panel, 0,
                    "EDIT A {LABEL=a}{WIDTH=100}\r\nEDIT T {ALIGN=1}{SIZEY=20}\r\n"
                    "COMBOBOX B {WIDTH=120}{ADD=x}{ADD=y}\r\nNOSUCH U {}\r\nCOMMANDS C {}");
    panel.show();
    QApplication::processEvents();
    // Children come back in the order they were created, which here is the order of the list; the
    // indexes below rely on that.
    const auto params = panel.findChildren<TBaseWesPrm *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(params.size(), 5);
    EXPECT_EQ(params[1]->geometry(), QRect(0, 0, 600, 20)); // across the top
    EXPECT_EQ(params[0]->geometry().topLeft(), QPoint(0, 20));
    EXPECT_EQ(params[2]->geometry().left(), 100); // left to right in list order
    // A is 100 wide and B 120, so the fourth parameter starts at 100 + 120 = 220.
    EXPECT_EQ(params[3]->geometry().left(), 220);
    EXPECT_EQ(params[3]->width(), 50);
    EXPECT_EQ(params[4]->width(), 0);
    EXPECT_TRUE(dynamic_cast<TUnknownWesPrm *>(params[3]));
    // The combo box answers with the index of its choice, and -1 says that nothing is chosen yet.
    EXPECT_EQ(CollectParamValues(&panel),
              ParamValues({{"A", ""}, {"T", ""}, {"B", "-1"}, {"U", ""}, {"C", ""}}));
    static_cast<TComboboxWesPrm *>(params[2])->combo()->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it by hand.
    emit static_cast<TComboboxWesPrm *>(params[2])->combo()->activated(1);
    // The name is found regardless of case (@b for B), the value is the index of "y", and the
    // replacement adds a space after it.
    EXPECT_EQ(ExpandSqlText(&panel, "WHERE N=@b"), "WHERE N=1 ");

    // HEIGHT and HIDE stand on one parameter but act on the whole panel. The next build without
    // them shows the panel again, so the hidden state does not outlast its list.
    BuildParamPanel(&panel, 0, "EDIT A {HEIGHT=80}\nEDIT B {HIDE}");
    EXPECT_EQ(panel.height(), 80);
    EXPECT_TRUE(panel.isHidden());
    BuildParamPanel(&panel, 0, "EDIT A");
    EXPECT_FALSE(panel.isHidden());
}

// A click into a date field and digits typed: the part under the click takes them, and the
// digits run on into the next parts.
TEST_F(ReportView, DateFieldTakesTypingAtOnce) {
    QWidget panel;
    panel.resize(600, 41);
    BuildParamPanel(&panel, 0, "DATETIME D {LABEL=Дата}{DATE}");
    auto *param = panel.findChild<TDateTimeWesPrm *>();
    ASSERT_TRUE(param);
    param->dateEdit()->setDate(QDate(2025, 2, 1));
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QDateEdit *date = param->dateEdit();
    const QFontMetrics metrics(date->font());
    // The field shows 01.02.2025 before each case. Clicking after "01.0" lands in the month: "11"
    // fills it, "2007" runs on into the year, and the day stays 1, which gives 1 November 2007.
    const struct {
        const char *clickedAfter; // the text left of the click
        const char *typed;
        QDate result;
    } cases[] = {
        {"", "15032024", QDate(2024, 3, 15)},
        {"0", "15032024", QDate(2024, 3, 15)}, // inside the day
        {"01.0", "112007", QDate(2007, 11, 1)},
        {"01.02.20", "2023", QDate(2023, 2, 1)},
    };
    for (const auto &c : cases) {
        // Resets the parts a case does not type, and the lost focus makes each case begin with a
        // fresh click.
        date->setDate(QDate(2025, 2, 1));
        date->clearFocus();
        // Turns the text left of the click into pixels in the field's own font; the extra 3 move
        // the point past that text into the next character.
        const int x = metrics.horizontalAdvance(c.clickedAfter) + 3;
        // The text itself is a line edit within the field; that is what the mouse meets.
        QTest::mouseClick(date->findChild<QLineEdit *>(), Qt::LeftButton, {},
                          QPoint(x, date->height() / 2));
        QTest::keyClicks(date, c.typed);
        EXPECT_EQ(date->date(), c.result) << "after \"" << c.clickedAfter << "\": " << c.typed;
    }
    BuildParamPanel(&panel, 0, QString());
}

// Controls wider than the window: the panel scrolls sideways and cuts none of them.
TEST_F(ReportView, ParameterPanelScrollsWhenItDoesNotFit) {
    const QString report = "Демо\\Смены модулей за период";
    const QVariant list = scalarElsewhere("SELECT PRMLIST FROM REPORTS WHERE NAME=?", {report});
    // Armed before the list is changed, so the demo report gets its own list back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        executeElsewhere("UPDATE REPORTS SET PRMLIST=? WHERE NAME=?", {list, report});
    });
    executeElsewhere("UPDATE REPORTS SET PRMLIST=? WHERE NAME=?",
                     {"EDIT A {LABEL=Первый}{WIDTH=400}\r\nEDIT B {LABEL=Второй}{WIDTH=400}\r\n"
                      "EDIT C {LABEL=Третий}{WIDTH=400}",
                      report});
    ASSERT_TRUE(view->OnLogin());
    showView();
    view->treeRep->setCurrentItem(findItem(view->treeRep, "Смены модулей за период"));
    QApplication::processEvents();
    auto *scroll = host->findChild<QScrollArea *>("pnlRepPrmScroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // Three parameters of 400 need 1200 pixels. The panel takes that width instead of squeezing
    // them, so the third starts at 800.
    EXPECT_GE(view->pnlRepPrm->width(), 1200);
    const auto params = view->pnlRepPrm->findChildren<TEditWesPrm *>();
    ASSERT_EQ(params.size(), 3);
    EXPECT_EQ(params[2]->geometry(), QRect(800, 0, 400, 41));
    // The whole panel height stays in sight above the scroll bar.
    EXPECT_EQ(scroll->viewport()->height(), 41);

    view->treeRep->setCurrentItem(findItem(view->treeRep, "Демо"));
    // The surrounding scroll area has to go too, or an empty strip would remain above the preview.
    EXPECT_FALSE(scroll->isVisible());
}

TEST_F(ReportView, UpdateIndicatorAsksForItsIntervalAndZeroStopsTheTimer) {
    QWidget panel;
    BuildParamPanel(&panel, 0, "UPDATE U {}");
    auto *update = panel.findChild<TUpdateWesPrm *>();
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->timer().isActive());
    EXPECT_EQ(update->toolTip(), "Автоматическое обновление отключено");
    // The answer is queued first because askInterval asks for it and uses it within the same call.
    dialogs->inputAnswers.enqueue(QString("5"));
    update->askInterval();
    EXPECT_TRUE(update->timer().isActive());
    // The user enters seconds while the timer and the parameter's value hold milliseconds: 5
    // becomes 5000.
    EXPECT_EQ(update->timer().interval(), 5000);
    EXPECT_EQ(update->GetValue(), "5000");
    EXPECT_EQ(update->toolTip(), "Автоматическое обновление включено (5 сек.)");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, "Изменение интервала обновления");
    EXPECT_EQ(dialogs->records[0].text, "Время, сек (0 - откл)");
    // The box offers the interval in force before the change, which was 0 at the time of the first
    // question.
    EXPECT_EQ(dialogs->records[0].value, "0");
    dialogs->inputAnswers.enqueue(QString("0"));
    update->askInterval();
    EXPECT_FALSE(update->timer().isActive());
    EXPECT_EQ(update->toolTip(), "Автоматическое обновление отключено");
    BuildParamPanel(&panel, 0, QString()); // saves the state of the indicator
}

} // namespace

namespace {

TEST_F(ReportView, VariablesWindowEditsTheTableAndReloadsTheVariablesOnClose) {
    executeElsewhere("DELETE FROM REPORTVARS");
    // The doubled quotes are SQL escaping: the stored value is 'Цех 1' with its quotes, since a
    // value is kept as the text of an expression.
    executeElsewhere("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('SHOP', '''Цех 1''')");
    {
        TwndReportVarsForm form;
        EXPECT_EQ(form.windowTitle(), "Переменные отчетов");
        DataSet &set = form.dsReportVars();
        ASSERT_EQ(set.rowCount(), 1);
        EXPECT_FALSE(form.acApply->isEnabled());
        form.acAdd->trigger();
        EXPECT_TRUE(form.acApply->isEnabled());
        set.setValue("VARNAME", "SUM5");
        set.setValue("VARVALUE", "2+3");
        form.acApply->trigger();
        EXPECT_FALSE(form.acApply->isEnabled());
        // Moves back to SHOP and edits it without applying, which leaves the change pending for
        // accept to write.
        set.setCurrentRow(0);
        set.setValue("VARVALUE", "'Цех 2'");
        form.accept(); // posts the pending edit and reloads the variables
    }
    EXPECT_EQ(ReportVarNames(), QStringList({"SHOP", "SUM5"}));
    // The values come back as typed: 2+3 stays an expression and is not worked out here.
    EXPECT_EQ(ReportVarValues(), QStringList({"'Цех 2'", "2+3"}));
    {
        TwndReportVarsForm form;
        form.dsReportVars().setCurrentRow(1);
        form.acDelete->trigger();
        // Closing with cancel does not bring the deleted row back, and the variables are reloaded
        // on this way out as well.
        form.reject();
    }
    EXPECT_EQ(ReportVarNames(), QStringList({"SHOP"}));
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM REPORTVARS").toInt(), 1);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
    executeElsewhere("DELETE FROM REPORTVARS");
}

// A variable deleted on another workstation while this window shows it: deleting it here says so
// (not that other rows refer to it) and the row leaves the grid.
TEST_F(ReportView, VariablesWindowSaysAVariableDeletedElsewhereIsGone) {
    executeElsewhere("DELETE FROM REPORTVARS");
    executeElsewhere("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('SHOP', '1')");
    {
        TwndReportVarsForm form;
        ASSERT_EQ(form.dsReportVars().rowCount(), 1);
        // Runs after the window has read its rows, so the grid goes on showing a variable that the
        // table no longer has.
        executeElsewhere("DELETE FROM REPORTVARS");
        form.acDelete->trigger();
        EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Gone)});
        EXPECT_EQ(form.dsReportVars().rowCount(), 0);
        form.reject();
    }
}

// A value cell takes no more than its column holds; a row the database refuses all the same keeps
// the window open with the reason beneath the window's own words, and nothing typed is lost.
TEST_F(ReportView, VariablesWindowKeepsARefusedRow) {
    executeElsewhere("DELETE FROM REPORTVARS");
    {
        TwndReportVarsForm form;
        form.show();
        form.acAdd->trigger();
        // Column 1 holds the value; the length check below compares its editor with the VARVALUE
        // column.
        const QModelIndex value = form.grid->model()->index(0, 1);
        form.grid->setCurrentIndex(value);
        form.grid->edit(value);
        auto *editor = form.grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maxLength(), DeclaredLength(data->pFIBDb, "REPORTVARS", "VARVALUE"));

        DataSet &set = form.dsReportVars();
        // Set through the data set and not typed into a cell, so the editor's length limit does
        // not apply and the row gets as far as being refused.
        set.setValue("VARNAME", QString(100, u'N')); // longer than the name column
        form.accept();
        EXPECT_TRUE(form.isVisible());
        const QStringList shown = dialogs->messageTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("Ошибка записи глобальных переменных отчетов!\n"))
            << shown[0].toStdString();
        // The row is still being edited after the refusal, so the corrected name below goes into
        // the same row and the second accept can write it.
        EXPECT_TRUE(set.isEditing());

        set.setValue("VARNAME", "N");
        set.setValue("VARVALUE", "1");
        form.accept();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(ReportVarNames(), QStringList{"N"});
    executeElsewhere("DELETE FROM REPORTVARS");
}

} // namespace

namespace {

// Joins kind, name and tokens with bars, so one list comparison covers the rows' contents and
// their order.
QStringList rowsOf(const TParamsFrame &frame) {
    QStringList rows;
    for (int i = 0; i < frame.lvParams->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = frame.lvParams->topLevelItem(i);
        rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
    }
    return rows;
}

TEST_F(ReportView, ParameterListEditorMovesAddsAndDeletesRows) {
    TParamsFrame frame;
    // Takes both kinds of line ending and skips the blank line. "TEST T" has no tokens in braces,
    // so it is not split: the name stays empty and the whole line is kept in the third column.
    frame.setParamList("EDIT A {LABEL=a}\r\n\r\nCOMBOBOX B {ADD=x}\nTEST T");
    ASSERT_EQ(rowsOf(frame),
              QStringList({"EDIT|A|{LABEL=a}", "COMBOBOX|B|{ADD=x}", "TEST||TEST T"}));
    frame.lvParams->setCurrentItem(frame.lvParams->topLevelItem(0));
    // The selection travels with the moved row, so further moves act on the same parameter.
    frame.moveRow(1);
    EXPECT_EQ(frame.lvParams->currentItem()->text(1), "A");
    EXPECT_EQ(frame.lvParams->indexOfTopLevelItem(frame.lvParams->currentItem()), 1);
    frame.moveRow(-1);
    frame.moveRow(-1); // at the top: nothing
    // Each row is written as kind, name and tokens separated by spaces and ended by CR LF. The row
    // without a name therefore shows two spaces in "TEST  TEST T".
    EXPECT_EQ(frame.paramList(), "EDIT A {LABEL=a}\r\nCOMBOBOX B {ADD=x}\r\nTEST  TEST T\r\n");

    // Has to be arranged before editRow, which does not return until its dialog is closed.
    OnNextModal([](QDialog *d) {
        auto *form = qobject_cast<TParamPropForm *>(d);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), "Параметр");
        form->cbType->setCurrentText("DATETIME");
        form->mmData->setPlainText("LABEL=Дата\nDATE");
        form->btOkClick(); // no name yet: stays open
        EXPECT_TRUE(form->isVisible());
        form->edName->setText("DT");
        form->btOkClick();
    });
    // An index of -1 asks for a new row, which is added at the end and becomes the current one.
    frame.editRow(-1);
    EXPECT_EQ(rowsOf(frame).last(), "DATETIME|DT|{LABEL=Дата}{DATE}");
    EXPECT_EQ(frame.lvParams->indexOfTopLevelItem(frame.lvParams->currentItem()), 3);
    frame.deleteRow();
    // Deleting the last row selects the one before it, while deleting the first selects the row
    // that moves up into its place. The list keeps a current row in both cases.
    EXPECT_EQ(frame.lvParams->indexOfTopLevelItem(frame.lvParams->currentItem()), 2);
    frame.lvParams->setCurrentItem(frame.lvParams->topLevelItem(0));
    frame.deleteRow();
    EXPECT_EQ(frame.lvParams->currentItem()->text(1), "B");
}

TEST_F(ReportView, ParameterDialogShowsTokensOneALineAndTheKindsDescription) {
    TParamPropForm form;
    // The kind is matched regardless of case, and the text between the two tokens is dropped when
    // they are split into lines.
    form.setRow({"combobox", "B", "{ADD=x} между {ADD=y}"});
    EXPECT_EQ(form.cbType->currentText(), "COMBOBOX");
    EXPECT_EQ(form.mmData->toPlainText(), "ADD=x\nADD=y");
    EXPECT_TRUE(form.mmDescription->toPlainText().startsWith("Простой комбобокс.\n"));
    form.mmData->setPlainText("ADD=x\n\nADD=z");
    // Every line turns into one token, so a blank line is not skipped but becomes an empty {}.
    EXPECT_EQ(form.row().tokens, "{ADD=x}{}{ADD=z}");
    form.setRow({"NOSUCH", "N", ""});
    EXPECT_EQ(form.cbType->currentIndex(), -1);
    form.show();
    // With no kind selected the dialog refuses to close, even though the name is filled in.
    form.btOkClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ReportView, TestWindowListsTheValuesOfItsPanel) {
    // A state saved by an earlier run could bring back a chosen item, and the combo box would then
    // not start at -1.
    QFile::remove(ParamStateFileName(0)); // the test window's item id
    TParamTestingForm form("COMBOBOX B {ADD=x}{ADD=y}\r\nEDIT E {LABEL=e}");
    EXPECT_EQ(form.windowTitle(), "Тестовый просмотр");
    // The list is filled on this request, with one row for each parameter in the order of the
    // panel.
    form.btResultClick();
    ASSERT_EQ(form.lvResult->topLevelItemCount(), 2);
    EXPECT_EQ(form.lvResult->topLevelItem(0)->text(0), "B");
    EXPECT_EQ(form.lvResult->topLevelItem(0)->text(1), "-1");
    EXPECT_EQ(form.lvResult->topLevelItem(1)->text(0), "E");
}

} // namespace
