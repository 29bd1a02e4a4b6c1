/*
 * Checks how list columns get their widths, first through the pure function FitWidths and then on
 * a real QTreeWidget that ListColumns::attach has taken over. The window tests share one fixture:
 * it names a settings file in a temporary folder, builds a seven-row list and plays mouse drags on
 * its header. Widths travel from a drag into that file and from the file into the next list built
 * under the same key, so the file path has to be registered before a list is made. Reopening is
 * played by deleting the list and calling makeList again.
 */
#include "uikit/ListColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(ListColumns, WidthsFitTheRoomKeepingNarrowColumnsWhole) {
    // Worked sums: 100+100+50 is 250, so 500 doubles each width. In 440 the 40 stays whole and
    // leaves 400, which makes 200 for each text; with 400, 100 and 40 the first gives way alone,
    // 440-140 = 300. In 60 the three widths stop at 40 each, although they then overrun the room.
    const struct {
        QList<int> wanted;
        int available;
        QList<int> widths;
    } cases[] = {
        {{100, 100, 50}, 500, {200, 200, 100}}, // the spare width shared in proportion
        {{100, 100, 50}, 250, {100, 100, 50}},
        {{400, 300, 40}, 440, {200, 200, 40}}, // the code stays whole, the texts are cut evenly
        {{400, 100, 40}, 440, {300, 100, 40}},
        {{400, 300, 40}, 60, {40, 40, 40}}, // nothing below the least width
        {{120}, 0, {120}},                  // not laid out yet
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitWidths(c.wanted, c.available), c.widths) << c.available;
}

class ListColumnsWindow : public testing::Test {
  protected:
    void SetUp() override {
        // The path is registered before makeList because a list takes up its kept widths from this
        // file when it is built.
        RegisterListSettingsFile([this] { return ini(); });
        list = makeList();
    }
    void TearDown() override {
        delete list;
        // The registered function captures this fixture, so it is replaced after the list is gone
        // and before the fixture itself is destroyed.
        RegisterListSettingsFile({});
    }

    // The temporary folder belongs to the fixture, which gtest builds anew for each test, so a
    // test starts with no kept widths.
    QString ini() const { return folder.filePath("gravolt.ini"); }

    // A dictionary-like list: long names and descriptions, a short code.
    QTreeWidget *makeList() {
        auto *tree = new QTreeWidget;
        tree->setRootIsDecorated(false);
        tree->setHeaderLabels({"Название", "Описание", "Код"});
        for (int i = 0; i < 7; ++i)
            new QTreeWidgetItem(tree, {QString("Линия дозирования компонента %1").arg(i),
                                       "Описание линии на втором этаже цеха", QString::number(i)});
        // The key names this list in the settings; the Python reader below looks up the same key
        // in the Columns section.
        ListColumns::attach(tree, "Тест.ID");
        tree->resize(900, 300);
        tree->show();
        // Runs the pending show and layout events, so the header sizes read afterwards are those
        // of the laid out list.
        QApplication::processEvents();
        return tree;
    }

    int contentWidth(int column) const {
        // QTreeView makes its override of sizeHintForColumn protected. The call through the base
        // class, where it is public, still reaches the tree's own version.
        return static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column);
    }

    int total() const {
        int sum = 0;
        for (int c = 0; c < list->header()->count(); ++c)
            sum += list->header()->sectionSize(c);
        return sum;
    }

    // Drags the right edge of a column's title by dx, as a user does.
    void dragEdge(int column, int dx) {
        QWidget *titles = list->header()->viewport();
        // The last pixel of the section lies within the header's resize grip, so a press there
        // starts a resize and not a click on the title.
        const QPoint edge(list->header()->sectionViewportPosition(column) +
                              list->header()->sectionSize(column) - 1,
                          list->header()->height() / 2);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, titles->mapToGlobal(at), Qt::LeftButton, held, {});
            QApplication::sendEvent(titles, &event);
        };
        send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
        // The header measures a resize from the point of the press, so the two moves do not add
        // up: for dx = -60 they stand at -30 and -60, and the column ends 60 narrower.
        send(QEvent::MouseMove, edge + QPoint(dx / 2, 0), Qt::LeftButton);
        send(QEvent::MouseMove, edge + QPoint(dx, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, edge + QPoint(dx, 0), Qt::NoButton);
    }

    QTemporaryDir folder;
    QTreeWidget *list = nullptr;
};

TEST_F(ListColumnsWindow, ColumnsShowTheirTextWithinTheWindow) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(list->header()->sectionSize(c), contentWidth(c)) << c;
        // The section size hint is the room the title needs, so a column has to fit both its cells
        // and its own title.
        EXPECT_GE(list->header()->sectionSize(c), list->header()->sectionSizeHint(c)) << c;
    }
    EXPECT_EQ(total(), list->viewport()->width());

    // Narrowed: the code stays whole, the two texts give way, the list still fits.
    list->resize(300, 300);
    QApplication::processEvents();
    EXPECT_GE(list->header()->sectionSize(2), list->header()->sectionSizeHint(2));
    // The first text is now narrower than its content, which is the state the tooltip test relies
    // on at the same list size.
    EXPECT_LT(list->header()->sectionSize(0), contentWidth(0));
    EXPECT_LE(total(), list->viewport()->width());
}

TEST_F(ListColumnsWindow, ACutCellShowsItsWholeTextAsTooltip) {
    list->resize(300, 300);
    QApplication::processEvents();
    const QTreeWidgetItem *item = list->topLevelItem(0);
    // The uncut code column goes first, while no tooltip is up. In the other order the tip of the
    // cut cell could still be showing when the code is checked.
    for (int column : {2, 0}) {
        const QRect cell = list->visualItemRect(item);
        const QPoint at(list->header()->sectionViewportPosition(column) + 5, cell.center().y());
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        // An empty string stands for no visible tooltip, so one comparison covers both the cut and
        // the uncut cell.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(),
                  column == 0 ? item->text(0) : QString())
            << column;
    }
    QToolTip::hideText();
}

TEST_F(ListColumnsWindow, WidthsTheUserDragsAreKeptForTheNextOpening) {
    const int before = list->header()->sectionSize(1);
    dragEdge(1, -60);
    // All three widths are noted after the drag, since the file and the reopened list must match
    // the whole row and not just the dragged column.
    const QList<int> dragged = {list->header()->sectionSize(0), list->header()->sectionSize(1),
                                list->header()->sectionSize(2)};
    EXPECT_EQ(dragged[1], before - 60);
    // The settings file holds them, read as another program reads it.
    QProcess python;
    // ConfigParser lowers the case of option names when it reads, so the key is lowered for the
    // lookup too. The file is decoded as cp1251, which the Cyrillic key depends on.
    python.start("python3", {"-c",
                             "import configparser, sys\n"
                             "c = configparser.ConfigParser()\n"
                             "c.read(sys.argv[1], encoding='cp1251')\n"
                             "print(c['Columns']['Тест.ID'.lower()])",
                             ini()});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QString("%1,%2,%3").arg(dragged[0]).arg(dragged[1]).arg(dragged[2]))
        << python.readAllStandardError().constData();

    // Reopened, wider: the user's widths, not fitted ones.
    delete list;
    list = makeList();
    // At 1200 the list has spare room that fitting would share out, so unchanged widths show that
    // the kept ones won.
    list->resize(1200, 300);
    QApplication::processEvents();
    EXPECT_EQ((QList<int>{list->header()->sectionSize(0), list->header()->sectionSize(1),
                          list->header()->sectionSize(2)}),
              dragged);
}

TEST_F(ListColumnsWindow, AColumnHiddenWhenTheWidthsWereKeptComesBackWithAWidth) {
    list->setColumnHidden(2, true);
    // A hidden section has size 0, and this drag stores the widths while column 2 is in that
    // state. The next list shows the column again, so a stored 0 must not be taken as its width.
    dragEdge(0, 30);
    delete list;
    list = makeList();
    EXPECT_GT(list->header()->sectionSize(2), 0);
}

} // namespace
