// The "Графики" mode under the offscreen platform against the demo plant: the tree, a trend
// with its navigator and chart, the failing series, the keys, the legend menu, print and export.
#include "tests/support/HostedView.h"
#include "tests/support/WidgetTests.h"
#include "tests/trends/TrendPlant.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "params/ParamStateFile.h"
#include "params/ui/ParamControls.h"
#include "trends/ui/TrdNavigator.h"
#include "trends/ui/TrendChart.h"
#include "trends/ui/TrendViewForm.h"
#include "uikit/TreePath.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Drives the trend view in a hosted window against the demo plant and checks the tree, chart,
// navigator and files it produces. Trends are inserted through executeElsewhere, OnLogin fills the
// tree with those granted to the user, and selecting a tree item builds the parameter panel and
// loads the chart. That order is binding: select() finds nothing before OnLogin. The extra trends
// are inserted once for the suite and shared by its tests, while the view is opened and closed
// around each test. The environment is registered during static initialisation, and googletest
// owns it from then on.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_trends_ui"));

// Flattens a subtree depth first into one line per item, indented two blanks per level, so that a
// whole tree can be compared as a string list. An item without a valid TreeItemRefRole counts as a
// folder and gets a slash: "Демо" at depth 1 becomes "  Демо/". The slash is what tells a folder
// from a trend of the same name.
QStringList treeLines(QTreeWidgetItem *item, int depth = 0) {
    const bool leaf = item->data(0, TreeItemRefRole).isValid();
    QStringList lines{QString(depth * 2, ' ') + item->text(0) + (leaf ? "" : "/")};
    for (int i = 0; i < item->childCount(); ++i)
        lines << treeLines(item->child(i), depth + 1);
    return lines;
}

// Extra trends for the tree and the failures, granted to the operator.
constexpr int FolderA = 901, FolderB = 902, LeafLikeFolder = 903, Failing = 904, NoAlias = 905,
              WithEdit = 907;

class TrendView : public TrendPlantTest, protected HostedView<TTrendViewForm> {
  protected:
    // Static methods are hidden, not overridden, so the base's suite setup runs only because it is
    // called here, and it goes first because the inserts need its database.
    static void SetUpTestSuite() {
        TrendPlantTest::SetUpTestSuite();
        // One body with a working and a failing series. The first query covers the half-open day
        // of 2 March, which at ten-minute rows gives 24 * 6 = 144 points. The second returns the
        // number idm where the first column should be a time, so it fails while its neighbour
        // loads.
        const QString good =
            "[CHART]\r\nCount=2\r\n[SERIES_0]\r\nName=good\r\n[SQL_0]\r\n"
            "select dt, outwes from arcout where idm=5 and dt>='2025-03-02' and dt<'2025-03-03'\r\n"
            "[SERIES_1]\r\nName=bad\r\n[SQL_1]\r\n"
            "select idm, outwes from arcout where idm=5\r\n";
        // The third entry bears the name of the folder that the first two create. NOSUCH is an
        // alias that the view cannot find, and the last entry adds an edit field to the same two
        // series.
        const struct {
            int id;
            const char *name;
            const char *extraDb;
            QString body;
        } trends[] = {
            {FolderA, "Линии\\Первая", "", QString()},
            {FolderB, "Линии\\Вторая", "", QString()},
            {LeafLikeFolder, "Линии", "", QString()},
            {Failing, "Сбой", "", good},
            {NoAlias, "Чужая база", "NOSUCH", good},
            {WithEdit, "С полем", "", "[PARAMS]\r\nEDIT N {LABEL=Номер}\r\n" + good},
        };
        for (const auto &t : trends) {
            executeElsewhere(
                "INSERT INTO TRENDS (IDTRD, NAME, EXTRADB, BODY) VALUES (?, ?, ?, ?)",
                {t.id, QString::fromUtf8(t.name), QString::fromUtf8(t.extraDb), t.body});
            // A trend shows in a user's tree only with a grant, so each one needs this second row.
            executeElsewhere("INSERT INTO USERTRD (IDUSER, IDTRD) VALUES (?, ?)",
                             {DemoUser::Operator, t.id});
        }
    }

    // The window must be active before a test begins, because the key tests depend on real
    // keyboard focus. If the wait fails, googletest skips the test body but still runs TearDown.
    void SetUp() override {
        TrendPlantTest::SetUp();
        openView();
        showView();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // Undoes SetUp in reverse: the view closes while the plant it reads from still exists.
    void TearDown() override {
        closeView();
        TrendPlantTest::TearDown();
    }

    // Makes the first item with exactly this text current, at whatever depth, which has the same
    // effect as a user's click: the trend loads before the call returns. A failed assertion here
    // ends only this helper, not the calling test.
    void select(const QString &name) {
        const auto found = view->treeTrd->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        view->treeTrd->setCurrentItem(found.first());
    }
    // Searches the panel on each call instead of keeping a pointer, since the panel's controls
    // belong to the selected trend. The result is null when that trend has no navigator.
    TTrdNavigatorWesPrm *navigator() const {
        return view->pnlTrdPrm->findChild<TTrdNavigatorWesPrm *>();
    }
    // A key pressed and released on the chart, which has the focus.
    void keyUp(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->chart->setFocus();
        QTest::keyClick(view->chart, Qt::Key(key), modifiers);
    }
};

TEST_F(TrendView, TreeSharesFoldersAndKeepsALeafNamedLikeAFolder) {
    EXPECT_TRUE(view->OnLogin());
    const QStringList lines = treeLines(view->treeTrd->topLevelItem(0));
    // Folders and trends are sorted together by name, so "Приемка/" stands between two trends.
    EXPECT_EQ(lines.mid(0, 7), (QStringList{"Тренды/", "  Демо/", "    Выработка модуля по часам",
                                            "    Приемка/", "      Выход весов", "      Счетчики",
                                            "    Производительность линии 1"}));
    // One folder "Линии" holding both trends and, beside it, the trend of that very name.
    EXPECT_EQ(lines.count("  Линии/"), 1);
    EXPECT_EQ(lines.count("  Линии"), 1);
    const int folder = int(lines.indexOf("  Линии/"));
    // "Вторая" was inserted after "Первая" yet comes first, so the order is by name and not by
    // insertion.
    EXPECT_EQ(lines.mid(folder + 1, 2), (QStringList{"    Вторая", "    Первая"}));

    // A user without grants gets false from OnLogin and a bare root. The root item itself must
    // remain, as the next check reads it.
    loginAs(99, "никто");
    EXPECT_FALSE(view->OnLogin());
    EXPECT_EQ(view->treeTrd->topLevelItem(0)->childCount(), 0);
}

// Folders the user opened stay open when the tree is filled again, and a name cut by a narrow
// tree shows whole as its tooltip.
TEST_F(TrendView, TreeKeepsOpenFoldersAndShowsWholeNames) {
    const QString longName = "Очень длинное название тренда выработки дозаторов за смену";
    constexpr int LongId = 908;
    executeElsewhere("INSERT INTO TRENDS (IDTRD, NAME) VALUES (?, ?)",
                     {LongId, "Длинные\\" + longName});
    executeElsewhere("INSERT INTO USERTRD (IDUSER, IDTRD) VALUES (?, ?)",
                     {DemoUser::Operator, LongId});
    // Looks the item up afresh at every use, because filling the tree again may replace its items
    // and leave an earlier pointer dangling.
    const auto findItem = [this](const QString &text) -> QTreeWidgetItem * {
        const auto found = view->treeTrd->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto expanded = [&](const QString &text) {
        QTreeWidgetItem *item = findItem(text);
        return item && item->isExpanded();
    };
    ASSERT_TRUE(view->OnLogin());
    ASSERT_TRUE(findItem("Длинные"));
    findItem("Длинные")->setExpanded(true);

    // The first refill comes without a logout, the second after one; the opened folder has to
    // survive both. "Демо" was never opened and must stay closed, which shows that the refill does
    // not simply expand everything.
    ASSERT_TRUE(view->OnLogin());
    EXPECT_TRUE(expanded("Длинные"));
    EXPECT_FALSE(expanded("Демо"));
    view->OnLogout();
    ASSERT_TRUE(view->OnLogin());
    EXPECT_TRUE(expanded("Тренды"));
    EXPECT_TRUE(expanded("Длинные"));
    EXPECT_FALSE(expanded("Демо"));

    // At this width the long name is cut while "Демо" still fits. The events are processed so that
    // the new layout is in force before item rectangles are read.
    view->setTreeWidth(160);
    QApplication::processEvents();
    // Sends the help event straight to the viewport, whose coordinates visualItemRect uses, at a
    // point moved 40 pixels right and 4 down into the item. An empty result means no tooltip is
    // up. QToolTip is shared by the application, so the name that must show none is tried first.
    const auto toolTipOf = [&](const QString &text) {
        const QPoint at = view->treeTrd->visualItemRect(findItem(text)).topLeft() + QPoint(40, 4);
        QHelpEvent help(QEvent::ToolTip, at, view->treeTrd->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->treeTrd->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(toolTipOf("Демо"), ""); // whole in sight
    EXPECT_EQ(toolTipOf(longName), longName);
    // Takes the long trend out again so that other tests do not meet it in the tree; the grant
    // goes before the trend it refers to.
    executeElsewhere("DELETE FROM USERTRD WHERE IDTRD=?", {LongId});
    executeElsewhere("DELETE FROM TRENDS WHERE IDTRD=?", {LongId});
}

TEST_F(TrendView, NavigatorPicksThePeriodAndTheChartShowsIt) {
    ASSERT_TRUE(view->OnLogin());
    select("Производительность линии 1");
    EXPECT_TRUE(view->chartShown());
    EXPECT_FALSE(view->pnlTrdPrm->isHidden());
    EXPECT_TRUE(statuses.contains("Загрузка тренда..."));
    TTrdNavigatorWesPrm *nav = navigator();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(view->chart->seriesCount(), 2);

    // Go to the archive's end: six hours of ten-minute rows.
    nav->button(TTrdNavigatorWesPrm::GoTo)->click();
    // The date and time set below take effect only with confirmEditor, which also closes the
    // editor.
    ASSERT_TRUE(nav->editorOpen());
    nav->goToDate()->setDate(ArchiveEnd.date());
    nav->goToTime()->setTime(ArchiveEnd.time());
    nav->confirmEditor();
    EXPECT_FALSE(nav->editorOpen());
    // Both ends of the period count: six hours of ten-minute rows are 36 steps and therefore 37
    // points, from 17:50 to 23:50.
    EXPECT_EQ(view->chart->seriesPoints(0).size(), 37u);
    EXPECT_EQ(view->chart->footer(), "с  02.03.2025  17:50:00     по  02.03.2025  23:50:00");
    EXPECT_EQ(statuses.last(), "Ок");

    nav->button(TTrdNavigatorWesPrm::Previous)->click();
    // Paging back moves by the whole six hours, so the new period ends at 17:50, where the old one
    // began.
    EXPECT_EQ(view->chart->footer(), "с  02.03.2025  11:50:00     по  02.03.2025  17:50:00");
    // A zoomed chart pages from its right edge.
    view->chart->zoomBy(2);
    EXPECT_TRUE(view->chart->isZoomed());
    // The edge has to be read before the click on Next, which resets the zoom and with it the
    // visible range. The chart gives its range in milliseconds since the epoch.
    const QDateTime edge =
        QDateTime::fromMSecsSinceEpoch(qint64(view->chart->visibleTimeRange().second));
    nav->button(TTrdNavigatorWesPrm::Next)->click();
    EXPECT_FALSE(view->chart->isZoomed());
    // The navigator's value ends with the end of the period, and "yyyy.MM.dd hh:mm:ss" is 19
    // characters long. The new end lies six hours after the visible edge, not after the end of the
    // period that was loaded.
    EXPECT_EQ(nav->logic().GetValue().right(19),
              edge.addSecs(6 * 3600).toString("yyyy.MM.dd hh:mm:ss"));

    nav->button(TTrdNavigatorWesPrm::LastArchive)->click();
    EXPECT_EQ(view->chart->footer(), "с  02.03.2025  18:00:00     по  03.03.2025  00:00:00");

    // The state outlives the panel.
    const int id = view->selectedTrend();
    view->OnLogout();
    const IniFile state(ParamStateFileName(id));
    // Both defaults differ from the expected values, an invalid date here and true for the next
    // key, so a key missing from the file fails the check instead of passing by luck.
    EXPECT_EQ(state.readDateTime("TREND_NAVIGATOR", "DT_dtEnd", {}), ArchiveNewest);
    EXPECT_FALSE(state.readBool("TREND_NAVIGATOR", "DT_Online", true));

    // On-line, the period ends now and paging is off.
    ASSERT_TRUE(view->OnLogin());
    select("Производительность линии 1");
    // The logout ended the earlier panel, so the pointer is fetched again before any button is
    // used.
    nav = navigator();
    nav->button(TTrdNavigatorWesPrm::Online)->click();
    EXPECT_FALSE(nav->button(TTrdNavigatorWesPrm::Previous)->isEnabled());
    EXPECT_FALSE(nav->button(TTrdNavigatorWesPrm::Next)->isEnabled());
    EXPECT_FALSE(nav->button(TTrdNavigatorWesPrm::GoTo)->isEnabled());
    // Only the date is compared, because the clock moves on between the refresh and this line.
    EXPECT_TRUE(view->chart->footer().contains(
        "по  " + QDateTime::currentDateTime().toString("dd.MM.yyyy")));
    nav->button(TTrdNavigatorWesPrm::Online)->click();
    EXPECT_TRUE(nav->button(TTrdNavigatorWesPrm::Previous)->isEnabled());

    // A folder hides chart and parameters.
    select("Демо");
    EXPECT_FALSE(view->chartShown());
    EXPECT_TRUE(view->pnlTrdPrm->isHidden());
}

TEST_F(TrendView, TheNavigatorTakesItsPlaceInTheKindList) {
    const QStringList &kinds = RegisteredParamKeywords();
    const qsizetype at = kinds.indexOf("TREND_NAVIGATOR");
    // Fails for a missing keyword (-1) as well as for one in first place (0), either of which
    // would make kinds[at - 1] invalid.
    ASSERT_GT(at, 0);
    EXPECT_EQ(kinds[at - 1], "TEST");
    // value() yields an empty string past the end, so a navigator in last place fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(kinds.value(at + 1), "VIEWMODULESLIST");
    // The same index is used in both lists, so keywords and descriptions must be registered in
    // step.
    EXPECT_TRUE(RegisteredParamDescriptions()[at].startsWith("Тренд-навигатор. Описание токенов:"));
}

TEST_F(TrendView, AFailingSeriesLogsOncePerRefreshAndTheOtherLoads) {
    ASSERT_TRUE(view->OnLogin());
    // Error lines are counted as a difference, since earlier loads may already have logged some.
    // The selection and the explicit refresh must add exactly one each.
    const int before = seriesErrorLines();
    select("Сбой");
    EXPECT_EQ(seriesErrorLines(), before + 1);
    EXPECT_EQ(view->chart->seriesPoints(0).size(), 144u);
    EXPECT_TRUE(view->chart->seriesPoints(1).empty());
    refresh->trigger();
    EXPECT_EQ(seriesErrorLines(), before + 2);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    select("Чужая база");
    // An unknown alias is reported in a message box, unlike a failing series, which only goes to
    // the log. The chart is still shown, but without series.
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Не найдема база данных с алисом NOSUCH"});
    EXPECT_TRUE(view->chartShown());
    EXPECT_EQ(view->chart->seriesCount(), 0);
}

// A load that runs past half a second shows a box whose "Отмена" stops it: the chart keeps the
// points it showed and the stopped read leaves no transaction behind.
TEST_F(TrendView, CancellingALongLoadKeepsThePreviousPoints) {
    // LINES=1 gives a thousand points; LINES=1000 a million.
    const QString body =
        "[CHART]\r\nCount=1\r\n[SERIES_0]\r\nName=big\r\n[SQL_0]\r\n"
        "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n "
        "where i < 1000) select dateadd(a.i * 1000 + b.i second to timestamp '2025-01-01'), b.i "
        "from n a cross join n b where a.i <= @LINES\r\n[PARAMS]\r\nEDIT LINES {LABEL=Строк}\r\n";
    // The body crosses a list of 1000 numbers with itself and keeps LINES * 1000 rows. Each row
    // has its own second: LINES=1 gives 1001 to 2000 seconds after the start.
    executeElsewhere("INSERT INTO TRENDS (IDTRD, NAME, BODY) VALUES (906, 'Долгий', ?)", {body});
    executeElsewhere("INSERT INTO USERTRD (IDUSER, IDTRD) VALUES (?, 906)", {DemoUser::Operator});
    ASSERT_TRUE(view->OnLogin());
    select("Долгий");
    auto *param = view->pnlTrdPrm->findChild<TEditWesPrm *>();
    ASSERT_TRUE(param);
    QLineEdit *lines = param->edit();
    lines->setText("1");
    refresh->trigger();
    // Sets the baseline: after the cancelled load exactly these 1000 points must still be there.
    ASSERT_EQ(view->chart->seriesPoints(0).size(), 1000u);

    // Leaves out the counting attachment, whose own query would otherwise add a transaction to the
    // result.
    const auto openTransactions = [] {
        return scalarElsewhere("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
            .toInt();
    };
    // Other transactions may be open already, so the count after cancelling is compared with this
    // one and not with zero.
    const int transactionsBefore = openTransactions();
    const int errorsBefore = seriesErrorLines();
    lines->setText("1000");
    EXPECT_TRUE(refreshCancelledFromTheBox("Загрузка графика..."));
    EXPECT_EQ(statuses.last(), "Загрузка графика отменена");
    EXPECT_EQ(view->chart->seriesPoints(0).size(), 1000u);
    // A cancelled load is the user's choice and must not be logged as a series error.
    EXPECT_EQ(seriesErrorLines(), errorsBefore);
    EXPECT_EQ(openTransactions(), transactionsBefore);
}

TEST_F(TrendView, KeysAndTheLegendMenuHideLinesAndShowMarkers) {
    ASSERT_TRUE(view->OnLogin());
    select("Сбой");
    TrendChart *chart = view->chart;
    // Digit keys count series from one, so key 1 toggles series 0.
    keyUp(Qt::Key_1);
    EXPECT_FALSE(chart->lineVisible(0));
    EXPECT_TRUE(chart->lineVisible(1));
    keyUp(Qt::Key_1);
    EXPECT_TRUE(chart->lineVisible(0));
    keyUp(Qt::Key_3); // no third series
    keyUp(Qt::Key_3, Qt::ShiftModifier);
    // With Shift held, a digit arrives as the symbol printed above it: '#' for 3 here, '@' for 2
    // below. There is no third series, so all three of these keys must change nothing.
    keyUp(Qt::Key_NumberSign, Qt::ShiftModifier);
    EXPECT_TRUE(chart->lineVisible(0) && chart->lineVisible(1));
    EXPECT_FALSE(chart->markersVisible(0) || chart->markersVisible(1));
    keyUp(Qt::Key_At, Qt::ShiftModifier); // Shift+2
    EXPECT_TRUE(chart->markersVisible(1));
    // P flips each series' markers separately. Only series 1 had them before, so afterwards only
    // series 0 does.
    keyUp(Qt::Key_P);
    EXPECT_TRUE(chart->markersVisible(0));
    EXPECT_FALSE(chart->markersVisible(1));

    QMenu *menu = chart->seriesMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "good");
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_FALSE(chart->lineVisible(0));
    // The menu is fetched again, and its check mark has to follow the line's visibility.
    EXPECT_FALSE(chart->seriesMenu()->actions()[0]->isChecked());
}

// Digits typed into the parameter panel's field stay there; the same digit on the chart toggles
// its series.
TEST_F(TrendView, DigitsTypedIntoAFieldLeaveTheSeriesAlone) {
    ASSERT_TRUE(view->OnLogin());
    select("С полем");
    TrendChart *chart = view->chart;
    ASSERT_EQ(chart->seriesCount(), 2);
    auto *edit = view->pnlTrdPrm->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_P);
    // On the chart this key would show the markers of series 1; in the field it must only type
    // '@'.
    QTest::keyClick(edit, Qt::Key_At, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "12p@");
    EXPECT_TRUE(chart->lineVisible(0) && chart->lineVisible(1));
    EXPECT_FALSE(chart->markersVisible(0) || chart->markersVisible(1));
    // A click on the chart gives it the keys.
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->viewport()->rect().center());
    EXPECT_TRUE(chart->hasFocus());
    // The key goes to whichever widget holds the focus, not to the chart by name, so the check
    // also proves that the click moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    EXPECT_FALSE(chart->lineVisible(1));
}

// The texts the chart draws now: titles, axis labels, legend.
QStringList drawnTexts(TrendChart *chart) {
    QStringList texts;
    // The scene also holds lines and shapes, for which the cast gives null; hidden texts are
    // passed over because they are not drawn.
    for (QGraphicsItem *item : chart->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// The next trend's axes replace the last one's at once, before its data is read and without
// waiting for the event loop: nothing of the old axes is drawn over the new.
TEST_F(TrendView, AnotherTrendDrawsOnlyItsOwnAxes) {
    ASSERT_TRUE(view->OnLogin());
    select("Производительность линии 1");
    TTrdNavigatorWesPrm *nav = navigator();
    nav->button(TTrdNavigatorWesPrm::GoTo)->click();
    nav->goToDate()->setDate(ArchiveEnd.date());
    nav->goToTime()->setTime(ArchiveEnd.time());
    nav->confirmEditor();
    QApplication::processEvents();
    // The old labels must really be on screen first, otherwise their absence later would prove
    // nothing.
    ASSERT_TRUE(drawnTexts(view->chart).contains("18:00"));
    ASSERT_TRUE(drawnTexts(view->chart).contains("кг/ч"));

    select("Сбой");
    // As the progress box of a long load lets the window paint; deferred deletes stay waiting.
    QApplication::processEvents();
    const QStringList texts = drawnTexts(view->chart);
    EXPECT_FALSE(texts.contains("18:00")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("кг/ч")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("02.03 12:00")) << texts.join('|').toStdString();
}

TEST_F(TrendView, ExportWritesPicturesAndPointsAndPrintGoesToThePrinter) {
    ASSERT_TRUE(view->OnLogin());
    select("Сбой");
    for (const char *ext : {"png", "svg", "pdf", "bmp", "csv"}) {
        SCOPED_TRACE(ext);
        const QString path = programFile(QStringLiteral("export.") + ext);
        // The answer has to be queued before ExportCurrent, which asks for the file name while it
        // runs.
        dialogs->fileAnswers.enqueue(path);
        view->ExportCurrent();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_GT(file.size(), 100);
        if (QLatin1String(ext) == QLatin1String("csv")) {
            // Each readLine consumes one line: first the header with its UTF-8 byte-order mark,
            // then the first point, which falls on midnight because the query's day starts there.
            EXPECT_EQ(file.readLine(), "\xEF\xBB\xBF"
                                       "Серия;Время;Значение\r\n");
            EXPECT_TRUE(file.readLine().startsWith("good;02.03.2025 00:00:00;"));
        }
    }
    const QString printed = programFile("printed.pdf");
    // The callback stands in for the printer dialog: it directs the output to a file, and its true
    // result lets the printing go ahead.
    view->setPrinterSetup([&](QPrinter &printer, QWidget *) {
        printer.setOutputFileName(printed);
        return true;
    });
    view->PrintCurrent();
    EXPECT_GT(QFile(printed).size(), 100);
}

TEST_F(TrendView, ZoomRedrawsAReductionOfTheExactPoints) {
    ASSERT_TRUE(view->OnLogin());
    select("Сбой");
    TrendChart *chart = view->chart;
    const auto [x0, x1] = chart->visibleTimeRange();
    // Shows the first tenth of the day, roughly 14 of the 144 points. With the neighbour outside
    // the view, the number drawn stays below 20.
    chart->setVisibleTimeRange(x0, x0 + (x1 - x0) / 10);
    EXPECT_TRUE(chart->isZoomed());
    // About a tenth of the day's points, with one neighbour outside the view on the right.
    EXPECT_LT(chart->drawnPointCount(0), 20);
    // Zooming reduces only what is drawn; the loaded points stay complete, so resetting the zoom
    // can draw all 144 again.
    EXPECT_EQ(chart->seriesPoints(0).size(), 144u);
    chart->resetZoomKeepValues();
    EXPECT_EQ(chart->drawnPointCount(0), 144);
    // plotArea is in the chart item's coordinates, so its centre is mapped first to the scene and
    // then to the view, which is where crossHairAt expects it.
    const QPoint middle =
        chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->plotArea().center()));
    EXPECT_TRUE(chart->crossHairAt(middle).startsWith("good\n02.03.2025 "));
}

} // namespace
