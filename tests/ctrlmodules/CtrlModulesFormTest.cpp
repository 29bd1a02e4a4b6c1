/*
 * Tests the window that lists a user's control modules, using a real form, a small plant database
 * and an in-memory data client. A typical test logs in, picks a module in the tree by its text,
 * sets tags with Put and calls the form's refresh handler by hand. Results are read back by
 * caption from the widgets the user would see, or taken from the client as pending writes. OnLogin
 * must come before select because it fills the tree, and a tag must be put before the refresh that
 * is to show it.
 */
#include "ctrlmodules/ui/CtrlModulesForm.h"
#include "base/Contrast.h"
#include "session/Session.h"
#include "tests/ctrlmodules/LivePlantDb.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

using Writes = QList<QPair<QString, int32_t>>;

// Fixture with the form already built and shown. SetUp lists tags for Dos1 alone, so the tests of
// the Krt module put their own.
struct CtrlModulesFormTest : LiveFormTest<TfrmCtrlModules> {
    void SetUp() override {
        // The base SetUp opens the database and fills the session, whose rights OnLogin checks
        // later.
        LiveDbTest::SetUp();
        for (const char *t :
             {".SYSTEM.ErrorFlag", ".CurWeightHigh", ".CurWeightLow", ".SetCmd", ".State",
              ".ErrorCode", ".SumWeightHigh1", ".SumWeightLow1", ".OutputKg", ".OutputLimit"})
            client.Put(QString("Dos1") + t, 0);
        // Replaces the zero put by the loop. The limit dialog shows this 40000 as 40.000, so the
        // tag counts thousandths of the shown unit.
        client.Put("Dos1.OutputLimit", 40000);
        form = std::make_unique<TfrmCtrlModules>(host.get(), client.Source());
        // With the timer stopped, no timed refresh can slip in between a Put and the check that
        // follows it.
        form->tmrRefresh.stop();
        // isVisible is true only when every ancestor is shown too, so the checks made with
        // visible() need the host window to be open.
        showForm(800, 500);
    }
    // Searches at any depth, because the modules sit below their line and the line below the root.
    // If texts repeat, the first match is taken; null means no match.
    QTreeWidgetItem *find(const QString &text) {
        const auto items =
            form->treeModules->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    // The value shown beside a caption.
    QLabel *valueLabel(const QString &caption) {
        // The caption must match exactly, colon included.
        for (QLabel *label : form->panel()->findChildren<QLabel *>())
            if (label->text() == caption) {
                const auto *grid = label->parentWidget()->layout();
                // The value label is found by position: it is the layout item right after its
                // caption. This holds as long as the form adds each value directly behind the
                // caption it belongs to.
                const int i = grid->indexOf(label);
                return static_cast<QLabel *>(grid->itemAt(i + 1)->widget());
            }
        return nullptr;
    }
    // A caption that is not found gives a text of its own, which tells a missing row from a row
    // whose label is empty.
    QString value(const QString &caption) {
        const QLabel *label = valueLabel(caption);
        return label ? label->text() : "<none>";
    }
    QPushButton *button(const QString &text) {
        for (QPushButton *b : form->panel()->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Labels are searched before buttons and the first match decides. False stands both for a
    // hidden widget and for one that does not exist, so EXPECT_FALSE does not tell the two apart.
    bool visible(const QString &caption) {
        for (QLabel *label : form->panel()->findChildren<QLabel *>())
            if (label->text() == caption)
                return label->isVisible();
        for (QPushButton *b : form->panel()->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b->isVisible();
        return false;
    }
    void select(const QString &text) {
        QTreeWidgetItem *item = find(text);
        // A fatal assertion returns from this helper only; the test body goes on after the call.
        ASSERT_TRUE(item) << text.toStdString();
        // Takes the place of the user's click: the checks after select rely on the form filling
        // its panel when the current item changes.
        form->treeModules->setCurrentItem(item);
    }
};

TEST_F(CtrlModulesFormTest, TreeOfTheUsersModules) {
    // OnLogin itself checks the right. With DynGraf alone it must refuse, and the same form must
    // still accept a later call once the right is there.
    session().UserRights = {Right::DynGraf};
    EXPECT_FALSE(form->OnLogin());
    session().UserRights = {Right::CtrlModules};
    ASSERT_TRUE(form->OnLogin());
    QTreeWidget *tree = form->treeModules;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Весовый блоки");
    EXPECT_TRUE(root->isExpanded());
    // Descriptions are paths split at the backslash, and modules with the same first part share a
    // node. The user's four modules thus make two lines with two leaves each.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Линия 1");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Дозатор компонентов");
    EXPECT_EQ(root->child(0)->child(1)->text(0), "Жидкие добавки");
    EXPECT_EQ(root->child(1)->childCount(), 2);
    // Three objects for four leaves: the type of Jidk has no module class, so it is listed without
    // an object.
    EXPECT_EQ(form->Modules().Objects().size(), 3u);

    // A type of no kind is listed; it shows "-" and no module block.
    select("Жидкие добавки");
    EXPECT_EQ(form->Current(), nullptr);
    EXPECT_EQ(value("Тип модуля:"), "-");
    EXPECT_EQ(value("Связь с HubSvrTCP:"), "есть");
    EXPECT_FALSE(visible("Состояние:"));
    EXPECT_FALSE(visible("Старт"));

    form->OnLogout();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(form->Modules().Objects().empty());
}

// The dosing mode is drawn in the style's text colour, or red while dosing: legible on a dark
// window as on a light one.
TEST_F(CtrlModulesFormTest, DosingModeReadsOnADarkWindow) {
    // setPalette changes the whole application, so the old palette is kept to be put back;
    // otherwise the dark one would leak into later tests.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x00, 0x00, 0x00));
    dark.setColor(QPalette::WindowText, QColor(0x39, 0xff, 0x7a));
    // Runs on each way out of the test, including an ASSERT that returns early.
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });
    ASSERT_TRUE(form->OnLogin());
    select("Дозатор компонентов");
    for (const QPalette &palette : {light, dark}) {
        QApplication::setPalette(palette);
        QApplication::processEvents(); // the widgets take the new palette
        // The first pass switches dosing on through the dialog and the second switches it off, so
        // both text colours are measured against each palette.
        for (const char *answer : {"50", ""}) {
            if (*answer) {
                dialogs->inputAnswers.enqueue(QString(answer));
                form->btTaskClick();
            } else {
                form->btTaskOffClick();
            }
            QLabel *mode = valueLabel("Режим дозирования:");
            ASSERT_TRUE(mode);
            // The style may still adjust the palette when it polishes the widget, so this is
            // forced before the colours are read.
            mode->ensurePolished();
            const QColor text = mode->palette().color(QPalette::WindowText);
            const QColor window = mode->palette().color(QPalette::Window);
            EXPECT_GE(ContrastRatio(text.rgb(), window.rgb()), LegibleContrast)
                << mode->text().toStdString() << ": " << text.name().toStdString() << " on "
                << window.name().toStdString();
        }
    }
}

TEST_F(CtrlModulesFormTest, VantorBlocksAndCommands) {
    ASSERT_TRUE(form->OnLogin());
    select("Дозатор компонентов");
    // The weight comes in two 16-bit halves: 1 * 65536 + 500 = 66036, shown in thousandths as
    // 66.036 and padded on the left to ten characters.
    client.Put("Dos1.CurWeightHigh", 1);
    client.Put("Dos1.CurWeightLow", 500);
    client.Put("Dos1.State", 1);
    client.Put("Dos1.OutputKg", 12500);
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Тип модуля:"), "Vantor 149");
    EXPECT_EQ(value("Связь с модулем:"), "есть");
    EXPECT_EQ(value("Состояние:"), "Работа");
    EXPECT_EQ(value("Текущий вес 1:"), "    66.036");
    EXPECT_EQ(value("Производительность:"), "    12.500");
    EXPECT_EQ(value("Текущий вес 2:"), "-");
    EXPECT_NE(value("Последнее значение:"), "-");
    EXPECT_TRUE(visible("Производит."));
    EXPECT_TRUE(visible("Режим дозирования:"));
    EXPECT_EQ(value("Режим дозирования:"), "Выключен");

    // Both clicks write to the same tag, which holds one pending value, so the 2 of Stop replaces
    // the 1 of Start before anything is taken.
    form->btStartClick();
    form->btStopClick();
    EXPECT_EQ(client.TakeWrites(), Writes({{"Dos1.SetCmd", 2}})); // only the last one is sent

    // Two answers for two clicks. The first is refused for its comma; the second is used by the
    // click further down and written as 1.5 * 1000 = 1500.
    dialogs->inputAnswers.enqueue(QString("1,5"));
    dialogs->inputAnswers.enqueue(QString("1.5"));
    form->btOutputLimitClick();
    // The refused click leaves two records, the input box and the message after it.
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[0].call, ScriptedDialogs::Call::Input);
    EXPECT_EQ(dialogs->records[0].caption, "Gravolt");
    EXPECT_EQ(dialogs->records[0].text, "Ограничение производительности");
    EXPECT_EQ(dialogs->records[0].value, "40.000");
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Некорректное значение."}));
    EXPECT_EQ(dialogs->records[1].kind, Dialogs::Kind::Plain);
    form->btOutputLimitClick();
    EXPECT_EQ(client.TakeWrites(), Writes({{"Dos1.OutputLimit", 1500}}));

    // The task is stricter than the limit above: 2.5 is refused here, while 50 is accepted and
    // kept as 50 * 1000 = 50000.
    dialogs->inputAnswers.enqueue(QString("2.5"));
    form->btTaskClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Некорректное значение веса.");
    dialogs->inputAnswers.enqueue(QString("50"));
    form->btTaskClick();
    EXPECT_EQ(value("Режим дозирования:"), "Включен");
    EXPECT_EQ(value("Задание:"), "50000");
    form->btTaskOffClick();
    EXPECT_EQ(value("Режим дозирования:"), "Выключен");

    // The link to the controller lost; then the data client stopped.
    client.Put("Dos1.SYSTEM.ErrorFlag", 1);
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Связь с модулем:"), "нет");
    // A stopped client hides the whole module block, whereas the lost controller link before it
    // only changed a value.
    client.active = false;
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Связь с HubSvrTCP:"), "нет");
    EXPECT_FALSE(visible("Состояние:"));
    EXPECT_FALSE(visible("Режим дозирования:"));
}

TEST_F(CtrlModulesFormTest, LostServerLinkShowsTheLastValuesGreyedAndTakesNoCommands) {
    ASSERT_TRUE(form->OnLogin());
    select("Дозатор компонентов");
    client.Put("Dos1.State", 1);
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Связь с модулем:"), "есть");
    EXPECT_TRUE(button("Старт")->isEnabled());

    // The client stays active and loses only the server, so NoLink turns true while Active does
    // not change. The form must then keep the old values in view instead of hiding them as it does
    // for a stopped client.
    client.link = false;
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Связь с HubSvrTCP:"), "нет");
    EXPECT_EQ(value("Связь с модулем:"), "нет");
    EXPECT_EQ(value("Состояние:"), "Работа"); // the server's last word, greyed
    EXPECT_FALSE(valueLabel("Состояние:")->isEnabled());
    EXPECT_FALSE(valueLabel("Текущий вес 1:")->isEnabled());
    for (const char *b : {"Старт", "Стоп", "Производит.", "Задание"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;

    // Nothing is put or selected again: the returned link and a single refresh must be enough to
    // revive the panel.
    client.link = true;
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Связь с модулем:"), "есть");
    EXPECT_TRUE(valueLabel("Состояние:")->isEnabled());
    EXPECT_TRUE(button("Старт")->isEnabled());
}

TEST_F(CtrlModulesFormTest, TagsListedAfterLoginAreLookedUp) {
    // This removes the Dos1 tags of SetUp as well, so at login the list is empty and the module
    // can find none of its tags.
    client.table.Clear(); // the data server not reached yet
    ASSERT_TRUE(form->OnLogin());
    select("Дозатор КРТ");
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Состояние:"), "?");
    // The database holds this module as Krt.1, yet its tags carry only the part before the dot.
    for (const char *half : {"Krt.NetBunk1H", "Krt.NetBunk2H", "Krt.NetBunk2L", "Krt.Cmd"})
        client.Put(half, 0);
    client.Put("Krt.NetBunk1L", 700);
    client.Put("Krt.State", 1);
    // Put changes the table without announcing it. The raised version is the sign that the list is
    // new and the tags must be looked up again.
    ++client.version;
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Состояние:"), "Работа");
    EXPECT_EQ(value("Текущий вес 1:"), "   700.000");
    form->btStartClick();
    EXPECT_EQ(client.TakeWrites(), Writes({{"Krt.Cmd", 1}}));
}

TEST_F(CtrlModulesFormTest, DozKrtShowsBothWeights) {
    // State and ErrorFlag are left out on purpose of the checks below: the weights must still be
    // read without them. This kind counts whole units, so 0 * 65536 + 700 shows as 700.000, where
    // a Vantor weight would be taken as thousandths.
    for (const char *half : {"Krt.NetBunk1H", "Krt.NetBunk2H"})
        client.Put(half, 0);
    client.Put("Krt.NetBunk1L", 700);
    client.Put("Krt.NetBunk2L", 300);
    ASSERT_TRUE(form->OnLogin());
    select("Дозатор КРТ");
    form->tmrRefreshTimer();
    EXPECT_EQ(value("Тип модуля:"), "Дозатор");
    EXPECT_EQ(value("Текущий вес 1:"), "   700.000");
    EXPECT_EQ(value("Текущий вес 2:"), "   300.000");
    EXPECT_EQ(value("Состояние:"), "?");
    EXPECT_EQ(value("Связь с модулем:"), "нет"); // no error flag listed
    EXPECT_FALSE(visible("Производит."));
    EXPECT_FALSE(visible("Режим дозирования:"));
}

TEST_F(CtrlModulesFormTest, ModuleQueryError) {
    // A closed database makes the module query fail. Login must still succeed, with one message
    // and a tree that has nothing below its root.
    dm->disconnect();
    EXPECT_TRUE(form->OnLogin());
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList({"Ошибка запроса списка контролируемых модулей!"}));
    EXPECT_EQ(form->treeModules->topLevelItemCount(), 1);
    EXPECT_EQ(form->treeModules->topLevelItem(0)->childCount(), 0);
}

} // namespace
