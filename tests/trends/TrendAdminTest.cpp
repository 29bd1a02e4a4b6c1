// Trend administration against the demo plant: saving, listing, deleting, moving series,
// trend files in and out.
#include "tests/params/PlantSession.h"

#include "base/Cp1251.h"
#include "db/RowGuard.h"
#include "tests/support/QueryRows.h"
#include "trends/TrendAdmin.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Each test starts with an empty TRENDS table, saves or loads through the trend administration
// calls, then checks the row with the helpers below instead of trusting the draft that was just
// saved.
class TrendAdmin : public PlantSessionTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, then the table is emptied: the tests compare absolute row
        // counts, so rows the plant came with would upset them.
        PlantSessionTest::SetUp();
        executeElsewhere("DELETE FROM TRENDS");
    }

    static int trendCount() { return scalarElsewhere("SELECT COUNT(*) FROM TRENDS").toInt(); }
    static QString storedBody(qint32 id) {
        return scalarElsewhere("SELECT BODY FROM TRENDS WHERE IDTRD=?", {id}).toString();
    }
    static QDateTime storedUpdate(qint32 id) {
        return scalarElsewhere("SELECT DTUPDATE FROM TRENDS WHERE IDTRD=?", {id}).toDateTime();
    }

    // Size 2 is a plain line two wide; codes from 100 up would mean stairs.
    static TTrendSeriesRec series(const QString &name, TrendColour colour, const QString &sql) {
        return {name, colour, 2, sql};
    }
};

TEST_F(TrendAdmin, NewTrendSavedUnchangedStoresTheTemplateInTheWritersForm) {
    TrendDraft draft = NewTrendDraft();
    ASSERT_TRUE(SaveTrendDraft(draft));
    ASSERT_GT(draft.id, 0);
    EXPECT_EQ(scalarElsewhere("SELECT NAME FROM TRENDS WHERE IDTRD=?", {draft.id}).toString(),
              "Новый тренд");
    // The stored body is not the template's own text but that text parsed and formatted again, so
    // the comparison has to take the same way.
    EXPECT_EQ(storedBody(draft.id), FormatTrendBody(ParseTrendBody(NewTrendBody())));
    EXPECT_TRUE(storedBody(draft.id).contains("Max=10000\r\nMin=0\r\nTitle=\r\n"));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// The first save inserts and puts the new id into the draft; that id makes the second save an
// update of the same row, so the count stays at 1.
TEST_F(TrendAdmin, SavingTwiceInsertsOnceThenUpdatesAndRenewsTheStamp) {
    TrendDraft draft = NewTrendDraft();
    draft.name = "  Линия\\Весы 1  ";
    draft.extraDb = " ARC ";
    ASSERT_TRUE(SaveTrendDraft(draft));
    const qint32 id = draft.id;
    // Saving trims the name in the draft too, not just in the row, so the editor shows what was
    // stored. The blank inside the name and the backslash stay.
    EXPECT_EQ(draft.name, "Линия\\Весы 1");
    const QDateTime first = storedUpdate(id);
    // The stamp is set back to 2020 because otherwise a save that left it alone would still pass
    // the comparison with first below.
    executeElsewhere("UPDATE TRENDS SET DTUPDATE=? WHERE IDTRD=?",
                     {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), id});
    ASSERT_TRUE(LoadTrendDraft(id, draft)); // an editor opened after that change

    // Both kinds of quote have to reach the row unchanged.
    draft.trend.title = "O'Brien's \"trend\"";
    ASSERT_TRUE(SaveTrendDraft(draft));
    EXPECT_EQ(draft.id, id);
    EXPECT_EQ(trendCount(), 1);
    // Equality is allowed, as both saves may fall within one tick of the clock.
    EXPECT_GE(storedUpdate(id), first);
    EXPECT_EQ(QueryRows(data->pFIBDb, "SELECT NAME, EXTRADB FROM TRENDS", {}, {}),
              QStringList({"Линия\\Весы 1|ARC"}));
    EXPECT_TRUE(storedBody(id).contains("Title=O'Brien's \"trend\"\r\n"));
}

// Two editors of one trend: the later save over the other's is refused, says so and shows what
// the other saved; a trend deleted meanwhile is not written back.
TEST_F(TrendAdmin, SaveOverAnotherEditorsSaveIsRefused) {
    TrendDraft draft = NewTrendDraft();
    draft.name = "Давление";
    ASSERT_TRUE(SaveTrendDraft(draft));
    // Both drafts hold the same state of the row. Once theirs is saved, mine is out of date, and
    // its save must not overwrite the newer name.
    TrendDraft mine, theirs;
    ASSERT_TRUE(LoadTrendDraft(draft.id, mine));
    ASSERT_TRUE(LoadTrendDraft(draft.id, theirs));
    theirs.name = "Давление пара";
    ASSERT_TRUE(SaveTrendDraft(theirs));

    mine.name = "Давление A";
    EXPECT_FALSE(SaveTrendDraft(mine));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Changed)});
    // The refused save has reloaded the draft: the name typed into mine is replaced by the stored
    // one. This reload is also what lets the next save through.
    EXPECT_EQ(mine.name, "Давление пара");
    EXPECT_EQ(scalarElsewhere("SELECT NAME FROM TRENDS WHERE IDTRD=?", {draft.id}).toString(),
              "Давление пара");

    // Reloaded, the editor's next save goes through.
    mine.name = "Давление A";
    EXPECT_TRUE(SaveTrendDraft(mine));

    // The row is now missing instead of changed, which gives a different message. The last text is
    // checked because the earlier refusal is still in the list.
    DeleteTrendRow(draft.id);
    EXPECT_FALSE(SaveTrendDraft(theirs));
    EXPECT_EQ(dialogs->messageTexts().last(), RowConflictText(RowWrite::Gone));
    // A refused save must not fall back to an insert, which would bring the deleted trend back.
    EXPECT_EQ(trendCount(), 0);
}

// A name of blanks counts as empty once trimmed. The id stays -1, the mark of a draft that has no
// row yet.
TEST_F(TrendAdmin, EmptyNameSavesNothing) {
    TrendDraft draft = NewTrendDraft();
    draft.name = "   ";
    EXPECT_FALSE(SaveTrendDraft(draft));
    EXPECT_EQ(draft.id, -1);
    EXPECT_EQ(trendCount(), 0);
}

// The second argument is the series' index, the third the step. With two series, 1 + 1 and 0 - 1
// both fall outside the list, so those moves are refused; 0 + 1 swaps the pair. The move changes
// just the draft, so a save follows before the stored body is read.
TEST_F(TrendAdmin, MovingASeriesExchangesItCompletelySqlIncluded) {
    TrendDraft draft = NewTrendDraft();
    draft.trend.series = {series("первая", 0x0000FF, "select 1\r\n"),
                          series("вторая", 0x00FF00, "select 2\r\n")};
    EXPECT_FALSE(MoveTrendSeries(draft.trend, 1, 1)); // nothing below the last
    EXPECT_FALSE(MoveTrendSeries(draft.trend, 0, -1));
    ASSERT_TRUE(MoveTrendSeries(draft.trend, 0, 1));
    ASSERT_TRUE(SaveTrendDraft(draft));
    const TTrendRec stored = ParseTrendBody(storedBody(draft.id));
    ASSERT_EQ(stored.series.size(), 2);
    EXPECT_EQ(stored.series[0].name, "вторая");
    EXPECT_EQ(stored.series[0].sql, "select 2\r\n");
    // Colour and SQL must travel with the name, or a curve would be drawn from another series'
    // query.
    EXPECT_EQ(stored.series[1].name, "первая");
    EXPECT_EQ(stored.series[1].color, 0x0000FFu);
    EXPECT_EQ(stored.series[1].sql, "select 1\r\n");
    // The exact text shows that the SQL's own closing line break is not doubled by the writer.
    EXPECT_TRUE(storedBody(draft.id).contains("[SERIES_1]\r\nName=первая\r\nColor=0000FF\r\n"
                                              "Size=2\r\n\r\n[SQL_1]\r\nselect 1\r\n"));
}

TEST_F(TrendAdmin, ListIsSortedByNameIgnoringCaseAndDeleteRemovesTheRow) {
    // Saved out of alphabetical order, so the expected list cannot simply be the order of
    // insertion.
    for (const char *name : {"b", "A", "c", "a2"}) {
        TrendDraft draft = NewTrendDraft();
        draft.name = name;
        ASSERT_TRUE(SaveTrendDraft(draft));
    }
    QStringList names;
    for (const TrendListRow &row : ReadTrendList())
        names << row.name;
    EXPECT_EQ(names, QStringList({"A", "a2", "b", "c"}));
    const QList<TrendListRow> list = ReadTrendList();
    // The lookup trims the name it is given but respects case, unlike the sorting: " b " finds the
    // trend and "B" does not.
    ASSERT_NE(FindTrendByName(list, " b "), nullptr);
    EXPECT_EQ(FindTrendByName(list, "B"), nullptr);
    DeleteTrendRow(FindTrendByName(list, "b")->id);
    EXPECT_EQ(trendCount(), 3);
}

// The table is empty, so the id has no row. The draft must come through untouched, still with the
// template's name.
TEST_F(TrendAdmin, LoadingAMissingTrendShowsItsMessageAndKeepsTheDraft) {
    TrendDraft draft = NewTrendDraft();
    EXPECT_FALSE(LoadTrendDraft(987654, draft));
    EXPECT_EQ(draft.name, "Новый тренд");
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Ошибка запроса свойств тренда!"}));
}

TEST_F(TrendAdmin, ExportAllNamesFilesByIdAndKeepsTheCurrentFolder) {
    QList<qint32> ids;
    for (const char *name : {"Первый", "Второй"}) {
        TrendDraft draft = NewTrendDraft();
        draft.name = name;
        draft.extraDb = "ARC";
        ASSERT_TRUE(SaveTrendDraft(draft));
        ids << draft.id;
    }
    QTemporaryDir target;
    // The current folder belongs to the whole process, so an export that left it changed would
    // redirect relative paths elsewhere.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(ExportAllTrends(ReadTrendList(), target.path()));
    EXPECT_EQ(QDir::currentPath(), before);
    QStringList expected;
    for (qint32 id : ids)
        expected << QString::asprintf("t%.10d.trd", id);
    // Ids are padded with zeros to ten digits, so sorting by text is sorting by id, and
    // expected[0] below is the file of ids[0], the first trend saved.
    expected.sort();
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name), expected);
    const TrendFile file = ReadTrendFile(target.filePath(expected[0]));
    EXPECT_EQ(file.extraDb, "ARC");
    EXPECT_EQ(file.body, storedBody(ids[0]) + "\r\n"); // the file adds one line break

    EXPECT_EQ(TrendFileName(7), "t0000000007.trd");
}

// A trend file holds the name on its first line, the database alias on the second and the body
// after them, in code page 1251. Without Count in [CHART] the list of series stays empty, so the
// SERIES_0 and SQL_0 sections have nowhere to go.
TEST_F(TrendAdmin, ImportOfABodyWithoutCountKeepsNameAndAliasButNoSeries) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.trd");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp1251::encode("Импорт\\Без серий\r\nARC\r\n[CHART]\r\nTitle=Заголовок\r\n"
                           "[SERIES_0]\r\nName=x\r\n[SQL_0]\r\nselect 1\r\n[PARAMS]\r\n\r\n\r\n"));
    // Closing flushes the buffered text, which the import then reads through a file object of its
    // own.
    f.close();
    TrendDraft draft = NewTrendDraft();
    // A successful import also saves the trend: the draft has its row's id at once.
    ASSERT_TRUE(ImportTrendDraft(path, draft));
    EXPECT_EQ(
        QueryRows(data->pFIBDb, "SELECT NAME, EXTRADB FROM TRENDS WHERE IDTRD=?", {draft.id}, {}),
        QStringList({"Импорт\\Без серий|ARC"}));
    const TTrendRec stored = ParseTrendBody(storedBody(draft.id));
    EXPECT_TRUE(stored.series.isEmpty());
    EXPECT_EQ(stored.title, "Заголовок");
    EXPECT_TRUE(storedBody(draft.id).contains("Count=0\r\n"));
}

TEST_F(TrendAdmin, UnreadableOrCutTrendFileIsReportedAndNothingSaved) {
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.trd");
    // A complete file is written first and then shortened by three bytes, so the missing end is
    // the one thing wrong with it.
    WriteTrendFile(cut, {"Обрезанный", "", FormatTrendBody(ParseTrendBody(NewTrendBody()))});
    QFile(cut).resize(QFileInfo(cut).size() - 3);
    TrendDraft draft = NewTrendDraft();
    EXPECT_FALSE(ImportTrendDraft("/nonexistent/a.trd", draft));
    EXPECT_FALSE(ImportTrendDraft(cut, draft));
    // A missing file and a cut one give the same text, once for each failed import.
    EXPECT_EQ(dialogs->messageTexts(), QStringList(2, "Ошибка загрузки описания тренда!"));
    // Saving the editor's content instead would store a "Новый тренд" no file held.
    EXPECT_EQ(draft.id, -1);
    EXPECT_EQ(draft.name, "Новый тренд");
    EXPECT_EQ(trendCount(), 0);
}

TEST_F(TrendAdmin, ExportToAnUnwritableFileShowsItsMessage) {
    EXPECT_FALSE(ExportTrendDraft(NewTrendDraft(), "/nonexistent/folder/a.trd"));
    // The cause beneath the message: the user can tell a missing folder from a full disk.
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 1);
    // Just the beginning is compared, since the wording after the path is left open; a failure
    // prints the whole text.
    EXPECT_TRUE(
        shown[0].startsWith("Ошибка экспорта тренда!\nCannot write /nonexistent/folder/a.trd"))
        << shown[0].toStdString();
}

} // namespace
