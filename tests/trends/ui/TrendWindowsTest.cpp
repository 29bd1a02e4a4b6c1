// The trend list and editor against the demo plant, offscreen with the scripted Dialogs.
#include "tests/params/PlantSession.h"

#include "base/IniFile.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/WidgetTests.h"
#include "trends/TrendAdmin.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"
#include "trends/ui/TrendLineDialog.h"
#include "trends/ui/TrendListForm.h"
#include "trends/ui/TrendPropAxisPage.h"
#include "trends/ui/TrendPropForm.h"
#include "trends/ui/TrendPropSqlPage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Works the trend editor and the trend list as a user would and compares the result with the rows
// in TRENDS. An editor is built with an id of -1 for a new trend, an ini path for remembered
// folders and a callback that gets the id after a save. Message, input and file boxes are answered
// from queues in dialogs, so an answer must be queued before the click that needs it. The table is
// emptied before each test, which is why the tests can expect exact row counts.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_trend_admin_ui"));

class TrendWindows : public PlantSessionTest {
  protected:
    // The base opens the session first; the demo plant's own trends are then removed so that
    // counts and list rows come from the test alone.
    void SetUp() override {
        PlantSessionTest::SetUp();
        executeElsewhere("DELETE FROM TRENDS");
    }
    // Reads through another attachment, so a body shows up only once the save has been committed.
    static QString storedBody(qint32 id) {
        return scalarElsewhere("SELECT BODY FROM TRENDS WHERE IDTRD=?", {id}).toString();
    }
    static int trendCount() { return scalarElsewhere("SELECT COUNT(*) FROM TRENDS").toInt(); }

    // Adds a series through the series dialog, as a user does.
    static void addSeries(TTrendPropForm &editor, const QString &name, int size) {
        // The handler must be set before newSeries, which does not return until its modal dialog
        // closes. The first click on OK has no name to accept and leaves the dialog open; the
        // second one closes it. Name and size are captured by value.
        OnNextModal([name, size](QDialog *d) {
            auto *line = static_cast<TTrendLineForm *>(d);
            line->edSize->setValue(size);
            line->btOk->click(); // no name yet: only the focus moves
            line->edName->setText(name);
            line->btOk->click();
        });
        editor.newSeries();
    }
};

TEST_F(TrendWindows, NewTrendSavedUnchangedStoresTheTemplateBody) {
    TTrendPropForm editor(-1, {}, {});
    EXPECT_EQ(editor.edName->text(), "Новый тренд");
    EXPECT_EQ(editor.axisY->lbMax->text(), "10000");
    ASSERT_TRUE(editor.save(false));
    // The template is parsed and formatted before the comparison, because saving writes this
    // normal form and not necessarily the template's own text.
    EXPECT_EQ(storedBody(editor.trendId()), FormatTrendBody(ParseTrendBody(NewTrendBody())));
}

// Name and extra-database fields take no more than the TRENDS columns the database declares.
TEST_F(TrendWindows, FieldsTakeNoMoreThanTheirColumns) {
    TTrendPropForm editor(-1, {}, {});
    EXPECT_EQ(editor.edName->maxLength(), DeclaredLength(data->pFIBDb, "TRENDS", "NAME"));
    EXPECT_EQ(editor.edExtraDb->maxLength(), DeclaredLength(data->pFIBDb, "TRENDS", "EXTRADB"));
    // Rules out a declared length of zero, which would satisfy the equality above and yet make the
    // field useless.
    EXPECT_GT(editor.edName->maxLength(), 0);
    // A new QLineEdit carries Qt's default limit of 32767, so a smaller value shows that a limit
    // was really set.
    EXPECT_LT(editor.edExtraDb->maxLength(), QLineEdit().maxLength());
}

TEST_F(TrendWindows, SavingTwiceInsertsOnceThenUpdatesAndTheListSelectsTheTrend) {
    // The list is created before the editor because the editor's callback refers to it and it must
    // live longer.
    TTrendListForm list({});
    TTrendPropForm editor(-1, {}, [&](qint32 id) { list.reload(id); });
    editor.edName->setText(" Весы\\Линия 1 ");
    ASSERT_TRUE(editor.save(false));
    const qint32 id = editor.trendId();
    // The blanks around the name are trimmed in the field as well, not just in the stored row.
    EXPECT_EQ(editor.edName->text(), "Весы\\Линия 1");
    EXPECT_EQ(list.selectedId(), id);
    editor.edTitle->setText("Выход 'цеха'");
    // The first save gave the editor its id, so this one updates that row: the id stays and the
    // count remains 1. The apostrophes in the title must come back unchanged.
    ASSERT_TRUE(editor.save(false));
    EXPECT_EQ(editor.trendId(), id);
    EXPECT_EQ(trendCount(), 1);
    EXPECT_EQ(ParseTrendBody(storedBody(id)).title, "Выход 'цеха'");
}

TEST_F(TrendWindows, MovingTheFirstSeriesDownExchangesItWithTheSecondSqlIncluded) {
    TTrendPropForm editor(-1, {}, {});
    addSeries(editor, "вторая", 105);
    ASSERT_EQ(editor.lvSeries->topLevelItemCount(), 2);
    // The columns are name, colour, size and SQL; a series without SQL shows this notice instead.
    EXPECT_EQ(editor.lvSeries->topLevelItem(1)->text(3), "SQL не определен!");
    EXPECT_EQ(editor.lvSeries->topLevelItem(1)->text(1), "000000");
    EXPECT_EQ(editor.lvSeries->topLevelItem(1)->text(2), "105");

    // The SQL page writes the second series' SQL.
    editor.tabs->setCurrentIndex(3);
    TrendPropSqlPage *sql = editor.sqlPage;
    ASSERT_EQ(sql->cbSeries->count(), 2);
    // The page opens on the series that is current in the list, here the one just added, so the
    // SQL typed below belongs to index 1.
    EXPECT_EQ(sql->cbSeries->currentIndex(), 1);
    sql->edSql->setPlainText("select dt, 2 from rdb$database");

    editor.lvSeries->setCurrentItem(editor.lvSeries->topLevelItem(0));
    editor.moveSeries(1);
    // The selection moves with the series. The next call therefore acts on the last row and must
    // do nothing.
    EXPECT_EQ(editor.lvSeries->currentItem(), editor.lvSeries->topLevelItem(1));
    editor.moveSeries(1); // nothing below the last
    EXPECT_EQ(editor.lvSeries->topLevelItem(0)->text(0), "вторая");
    EXPECT_EQ(editor.lvSeries->topLevelItem(0)->text(3), "select dt, 2 from rdb$database");
    EXPECT_EQ(editor.lvSeries->topLevelItem(1)->text(0), "Название продукта");
    ASSERT_TRUE(editor.save(false));
    const QString body = storedBody(editor.trendId());
    // Section numbers follow the position in the list: the template's series, once first, is now
    // written as SERIES_1 and SQL_1 with its colour, size and query intact.
    EXPECT_TRUE(body.contains("[SERIES_1]\r\nName=Название продукта\r\nColor=0000FF\r\nSize=2\r\n"
                              "\r\n[SQL_1]\r\nselect dt, outwes"));
    EXPECT_TRUE(body.contains("[SQL_0]\r\nselect dt, 2 from rdb$database\r\n"));

    editor.lvSeries->setCurrentItem(editor.lvSeries->topLevelItem(1));
    editor.deleteSeries();
    EXPECT_EQ(editor.lvSeries->topLevelItemCount(), 1);
    // With the last row gone, the selection falls to the one that remains.
    EXPECT_EQ(editor.lvSeries->currentItem(), editor.lvSeries->topLevelItem(0));
}

TEST_F(TrendWindows, AxisValuesAreSetThroughTheInputBox) {
    TTrendPropForm editor(-1, {}, {});
    // The leading blank and the trailing letter are dropped, so " 250x" gives 250.
    dialogs->inputAnswers.enqueue(QString(" 250x"));
    editor.axisY->btSetMin->click();
    EXPECT_EQ(editor.axisY->lbMin->text(), "250");
    EXPECT_EQ(dialogs->records.last().text, "Значение:");
    EXPECT_EQ(dialogs->records.last().value, "0");
    // An empty optional stands for a cancelled box, after which the maximum keeps its 10000.
    dialogs->inputAnswers.enqueue(std::nullopt);
    editor.axisY->btSetMax->click();
    EXPECT_EQ(editor.axisY->lbMax->text(), "10000");
    EXPECT_EQ(editor.collect().trend.axisY.min, 250);
}

TEST_F(TrendWindows, TestQueryShowsRowsOrTheServersMessage) {
    TTrendPropForm editor(-1, {}, {});
    editor.tabs->setCurrentIndex(3);
    TrendPropSqlPage *sql = editor.sqlPage;
    sql->tabs->setCurrentIndex(1);
    // The template's navigator parameter fills the period of its query.
    sql->btGnrSql->click();
    // The dates depend on the current time, so only their form is matched.
    EXPECT_TRUE(QRegularExpression(R"(dt>='\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d' and)")
                    .match(sql->mmTest->toPlainText())
                    .hasMatch())
        << sql->mmTest->toPlainText().toStdString();
    // An expression in braces is worked out before the query is sent: {1+2} becomes 3.
    sql->edSql->setPlainText("select cast('2025-03-01 10:20:30' as timestamp), {1+2} "
                             "from rdb$database");
    sql->btGnrSql->click();
    EXPECT_EQ(sql->mmTest->toPlainText(),
              "select cast('2025-03-01 10:20:30' as timestamp), 3 from rdb$database ");
    sql->btOpen->click();
    ASSERT_TRUE(sql->btOpen->isChecked());
    const QAbstractItemModel *rows = sql->grTest->model();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "01.03.2025 10.20.30");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "3");
    sql->btOpen->click();
    // Releasing the button closes the query and takes the model off the grid, so rows must not be
    // used after this point.
    EXPECT_EQ(sql->grTest->model(), nullptr);

    sql->edSql->setPlainText("select nothing from nowhere");
    sql->btOpen->click();
    // The button springs back when the query fails, so its state always tells whether a query is
    // open.
    EXPECT_FALSE(sql->btOpen->isChecked());
    ASSERT_EQ(dialogs->messageTexts().size(), 1);
    EXPECT_TRUE(dialogs->messageTexts()[0].startsWith("Неправильный запрос!\r\r"));
    // The text must be longer than the fixed heading, which means that the server's own message
    // follows it.
    EXPECT_GT(dialogs->messageTexts()[0].size(), QString("Неправильный запрос!\r\r").size());
}

// "Откр" on a query of a million rows: the grid holds what it shows and reads on as it scrolls;
// the query stays open while the button is down and its transaction ends when it is released.
TEST_F(TrendWindows, TestQueryOfAMillionRowsReadsAsTheGridScrolls) {
    const auto openTransactions = [] {
        return scalarElsewhere("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
            .toInt();
    };
    TTrendPropForm editor(-1, {}, {});
    // The number of rows read at first depends on the height of the grid, so the window gets a
    // fixed size and is really shown.
    editor.resize(800, 600);
    editor.show();
    editor.tabs->setCurrentIndex(3);
    TrendPropSqlPage *sql = editor.sqlPage;
    sql->tabs->setCurrentIndex(1);
    // The values run from 1 to 1000000: a.i=1 and b.i=1 give 1, a.i=2 and b.i=1 give 1001. Each
    // cell can thus be checked against its row number.
    sql->edSql->setPlainText("with recursive n (i) as (select 1 from rdb$database union all "
                             "select i + 1 from n where i < 1000) "
                             "select a.i * 1000 + b.i - 1000 from n a cross join n b");
    const int before = openTransactions();
    sql->btOpen->click();
    ASSERT_TRUE(sql->btOpen->isChecked());
    const QAbstractItemModel *rows = sql->grTest->model();
    ASSERT_TRUE(rows);
    QApplication::processEvents();
    const int first = rows->rowCount();
    EXPECT_GE(first, 20); // a screenful at once
    EXPECT_LE(first, 2000);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "1");
    // The open query holds exactly one transaction for as long as the button is down.
    EXPECT_EQ(openTransactions(), before + 1);

    QScrollBar *bar = sql->grTest->verticalScrollBar();
    // Each jump to the end makes the grid read another portion, which raises the maximum for the
    // next jump. Three jumps may add at most 3 * 2000 rows.
    for (int page = 0; page < 3; ++page)
        bar->setValue(bar->maximum());
    EXPECT_GT(rows->rowCount(), first);
    EXPECT_LE(rows->rowCount(), first + 3 * 2000);
    const int last = rows->rowCount() - 1;
    // Row index last must hold last + 1, so no row was skipped or read twice between portions.
    EXPECT_EQ(rows->index(last, 0).data().toString(), QString::number(last + 1));

    sql->btOpen->click();
    EXPECT_EQ(openTransactions(), before);
}

TEST_F(TrendWindows, ExportAndImportThroughTheEditorsButtonsRememberTheirFolders) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("gravolt.ini");
    TTrendPropForm editor(-1, ini, {});
    editor.edName->setText("Обмен\\Тренд");
    editor.edExtraDb->setText("ARC");
    dialogs->fileAnswers.enqueue(dir.filePath("a.trd"));
    editor.btExport->click();
    EXPECT_EQ(ReadTrendFile(dir.filePath("a.trd")).name, "Обмен\\Тренд");
    EXPECT_EQ(IniFile(ini).readString("Trends", "ExportDir"), dir.path());
    EXPECT_EQ(trendCount(), 0); // export stores nothing

    TTrendPropForm other(-1, ini, {});
    dialogs->fileAnswers.enqueue(dir.filePath("a.trd"));
    other.btImport->click();
    EXPECT_EQ(other.edName->text(), "Обмен\\Тренд");
    EXPECT_EQ(other.edExtraDb->text(), "ARC");
    // A positive id shows that the import has already saved the trend, unlike the export, which
    // left the table empty.
    EXPECT_GT(other.trendId(), 0);
    EXPECT_TRUE(other.isVisible() || other.result() == 0); // saved without closing
    EXPECT_EQ(IniFile(ini).readString("Trends", "ImportDir"), dir.path());
    EXPECT_EQ(trendCount(), 1);

    TTrendListForm list(ini);
    // Only the folder part of this answer counts. The files are named after the trends' ids, so no
    // file called ExportAll appears.
    dialogs->fileAnswers.enqueue(dir.filePath("all/ExportAll"));
    QDir().mkpath(dir.filePath("all"));
    list.btExportAll->click();
    EXPECT_EQ(QDir(dir.filePath("all")).entryList(QDir::Files),
              QStringList({TrendFileName(other.trendId())}));
    ASSERT_GE(dialogs->records.size(), 2);
    // The last record is the closing message, so the file dialog is the one before it.
    EXPECT_EQ(dialogs->records[dialogs->records.size() - 2].caption, "Экспорт трендов");
    EXPECT_EQ(IniFile(ini).readString("Trends", "ExportAllDir"), dir.filePath("all"));
    // The user learns where the files went and how many there are.
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Экспортировано файлов: 1\nПапка: " +
                                                   QDir::toNativeSeparators(dir.filePath("all"))});
}

TEST_F(TrendWindows, DeletingTheLastRowSelectsTheOneAbove) {
    // The capital B tests the sorting: it stands between a and c only if case is ignored, whereas
    // by character code it would come first.
    for (const char *name : {"a", "B", "c"}) {
        TrendDraft d = NewTrendDraft();
        d.name = name;
        ASSERT_TRUE(SaveTrendDraft(d));
    }
    TTrendListForm list({});
    ASSERT_EQ(list.lvTrends->topLevelItemCount(), 3);
    EXPECT_EQ(list.lvTrends->topLevelItem(1)->text(1), "B");
    list.lvTrends->setCurrentItem(list.lvTrends->topLevelItem(2));
    // Deleting asks for confirmation, so the answer is queued beforehand.
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    list.deleteTrend();
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Удалить тренд?"}));
    ASSERT_EQ(list.lvTrends->topLevelItemCount(), 2);
    // No row lies below the deleted one, so the selection moves up to "B" instead of being lost.
    EXPECT_EQ(list.lvTrends->currentItem()->text(1), "B");
    EXPECT_EQ(trendCount(), 2);
}

} // namespace
