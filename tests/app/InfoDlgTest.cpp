// The message window: its sizes, button placement and results.
#include "tests/app/AppTestSupport.h"

#include "app/ui/AboutBox.h"
#include "uikit/InfoDlg.h"
#include "uikit/WindowDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What a message window looked like while open, copied by value so that it can be checked after
// the window has closed.
struct Shown {
    QSize size;
    QString caption;
    QList<QRect> buttons; // geometry of the visible buttons, bt1 first
    QStringList texts;
};

// Call it while the dialog is on screen, since isVisible() is false for the buttons of a hidden
// window. The dialog must be a TInfoDlgForm.
Shown inspect(QDialog *dialog) {
    auto *form = qobject_cast<TInfoDlgForm *>(dialog);
    Shown shown{form->size(), form->windowTitle(), {}, {}};
    for (QPushButton *b : {form->bt1, form->bt2, form->bt3})
        if (b->isVisible()) {
            shown.buttons.append(b->geometry());
            shown.texts.append(b->text());
        }
    return shown;
}

// Shows the dialog, records what it looks like, then ends it with finish.
template <typename Show>
std::pair<int, Shown> run(Show show, std::function<void(TInfoDlgForm *)> finish) {
    // The local is captured by reference, which holds because show() blocks until the dialog ends.
    // For the same reason finish must end the dialog, or show() does not return.
    Shown shown;
    OnNextModal([&](QDialog *dialog) {
        shown = inspect(dialog);
        finish(qobject_cast<TInfoDlgForm *>(dialog));
    });
    const int result = show();
    return {result, shown};
}

const QColor face(Qt::lightGray);
const QString longText = QStringLiteral(
    "Сообщение, которое не помещается в одну короткую строку: его ширина заметно больше "
    "порога малого окна, поэтому окно сохраняет исходный размер.");

using InfoDlgTest = ShellTest;

TEST_F(InfoDlgTest, OneButtonShortMessageGetsTheSmallWindowAndACentredButton) {
    auto [result, shown] =
        run([] { return ShowInfoDialog("Готово", "", "", "", "", face, Qt::black); },
            [](TInfoDlgForm *f) { f->bt1->click(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown.size, QSize(326, 210));
    // The empty caption and the empty button texts passed above are replaced by defaults, compared
    // here letter for letter.
    EXPECT_EQ(shown.caption, "Иформация");
    ASSERT_EQ(shown.texts, QStringList{"Закрыть"});
    EXPECT_EQ(shown.buttons[0].x(), (326 - TInfoDlgForm::ButtonWidth) / 2);
}

TEST_F(InfoDlgTest, TwoButtonsArePlacedAsAPair) {
    auto [result, shown] =
        run([] { return ShowInfoDialog("Да?", "Вопрос", "Да", "Нет", "", face, Qt::black); },
            [](TInfoDlgForm *f) { f->bt2->click(); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(shown.size, QSize(326, 210));
    ASSERT_EQ(shown.buttons.size(), 2);
    // The two buttons and the gap of 10 are centred as one block, then moved 3 to the left. Were
    // ButtonWidth 100, the first would stand at (326 - 210) / 2 - 3 = 55 and the second at 165.
    const int left = (326 - 2 * TInfoDlgForm::ButtonWidth - 10) / 2 - 3;
    EXPECT_EQ(shown.buttons[0].x(), left);
    EXPECT_EQ(shown.buttons[1].x(), left + TInfoDlgForm::ButtonWidth + 10);
}

TEST_F(InfoDlgTest, ThreeButtonsMakeTheSmallWindow480WideAndCloseReturns3) {
    auto [result, shown] =
        run([] { return ShowInfoDialog("Сохранить?", "", "Да", "Нет", "Отмена", face, Qt::black); },
            [](TInfoDlgForm *f) { f->close(); });
    // Closing the window counts as pressing the third button here; with a single button it gives
    // 1, as the test of the missing second button shows.
    EXPECT_EQ(result, 3);
    EXPECT_EQ(shown.size, QSize(480, 210));
    EXPECT_EQ(shown.texts, (QStringList{"Да", "Нет", "Отмена"}));
}

TEST_F(InfoDlgTest, LongMessageKeepsTheStartSize) {
    auto [result, shown] =
        run([] { return ShowInfoDialog(longText, "", "Да", "Нет", "Отмена", face, Qt::black); },
            [](TInfoDlgForm *f) { f->bt1->click(); });
    EXPECT_EQ(result, 1);
    // The same three buttons as in the 480 wide case, so it is the length of the message that
    // decides whether the window shrinks.
    EXPECT_EQ(shown.size, QSize(486, 224));
}

TEST_F(InfoDlgTest, ThirdButtonIsShownOnlyAfterTheSecond) {
    // The third text is given but the second is empty, so the third button stays hidden and the
    // window keeps the width of the small one instead of growing to 480.
    auto [result, shown] =
        run([] { return ShowInfoDialog("Текст", "", "Ок", "", "Отмена", face, Qt::black); },
            [](TInfoDlgForm *f) { f->reject(); });
    EXPECT_EQ(shown.texts, QStringList{"Ок"});
    EXPECT_EQ(shown.size, QSize(326, 210));
    // Escape or the close box act as the only button.
    EXPECT_EQ(result, 1);
}

TEST_F(InfoDlgTest, MessageDialogTakesTheFirstThreeButtonsOfTheSet) {
    // The result is the code of the button's meaning, not its position: "Нет" at index 1 gives 7
    // and "Все" at index 1 gives 8. Closing the window gives 2 in both cases tried, whose sets
    // contain Cancel.
    struct Case {
        Dialogs::Kind kind;
        int buttons;
        QString caption;
        QStringList texts;
        int pressed; // index of the button pressed, -1 for the close box
        int result;
    };
    // The buttons appear in a fixed order, whatever the order of the flags. Help, YesToAll, Retry
    // and Abort make four, so the window shows Abort, Retry and YesToAll and leaves Help out;
    // pressing index 2 then returns 10, the code of YesToAll.
    const Case cases[] = {
        {Dialogs::Kind::Error, Dialogs::Ok, "Ошибка", {"OK"}, 0, 1},
        {Dialogs::Kind::Confirmation,
         Dialogs::Yes | Dialogs::No,
         "Подтверждение",
         {"Да", "Нет"},
         1,
         7},
        {Dialogs::Kind::Warning,
         Dialogs::Ok | Dialogs::Cancel,
         "Внимание",
         {"OK", "Отмена"},
         -1,
         2},
        {Dialogs::Kind::Information,
         Dialogs::Help | Dialogs::YesToAll | Dialogs::Retry | Dialogs::Abort,
         "Информация",
         {"Прервать", "Повторить", "Да для всех"},
         2,
         10},
        {Dialogs::Kind::Custom,
         Dialogs::Yes | Dialogs::No | Dialogs::Cancel,
         "Иформация",
         {"Да", "Нет", "Отмена"},
         -1,
         2},
        {Dialogs::Kind::Custom,
         Dialogs::Ignore | Dialogs::All | Dialogs::NoToAll,
         "Иформация",
         {"Пропустить", "Все", "Нет для всех"},
         1,
         8},
    };
    for (const Case &c : cases) {
        auto [result, shown] =
            run([&] { return ShowMessageDialog("Текст", c.kind, c.buttons); },
                [&](TInfoDlgForm *f) {
                    if (c.pressed < 0)
                        f->close();
                    else
                        QList<QPushButton *>{f->bt1, f->bt2, f->bt3}[c.pressed]->click();
                });
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.texts, c.texts);
        EXPECT_EQ(result, c.result) << c.caption.toStdString();
    }
}

TEST_F(InfoDlgTest, WindowedDialogsShowMessagesInTheMessageWindow) {
    WindowDialogs windowed;
    QString message;
    OnNextModal([&](QDialog *d) {
        // The text is read before the click, because the click ends the dialog.
        message = qobject_cast<TInfoDlgForm *>(d)->lbMessage->text();
        qobject_cast<TInfoDlgForm *>(d)->bt1->click();
    });
    EXPECT_EQ(windowed.message("Удалить отчет?", Dialogs::Kind::Confirmation,
                               Dialogs::Ok | Dialogs::Cancel),
              Dialogs::ResultOk);
    EXPECT_EQ(message, "Удалить отчет?");
}

TEST_F(InfoDlgTest, WindowedInputBoxTakesNoMoreThanItsLimit) {
    WindowDialogs windowed;
    QString caption;
    int maxLength = 0;
    OnNextModal([&](QDialog *d) {
        caption = d->windowTitle();
        auto *edit = d->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        maxLength = edit->maxLength();
        // QLineEdit cuts text set by code to its maxLength as well, so of these 18 characters only
        // the first 7, "Бригада", remain to be returned.
        edit->setText("Бригада номер один");
        d->accept();
    });
    EXPECT_EQ(windowed.input("Добавление группы", "Название", "", 7), QString("Бригада"));
    EXPECT_EQ(caption, "Добавление группы");
    EXPECT_EQ(maxLength, 7);
}

TEST_F(InfoDlgTest, AboutBoxNamesProductVersionAndAddress) {
    QString text, caption;
    QStringList buttons;
    OnNextModal([&](QDialog *d) {
        auto *f = qobject_cast<TInfoDlgForm *>(d);
        text = f->lbMessage->text();
        caption = f->windowTitle();
        // Taken before the click, while the buttons are still visible.
        buttons = inspect(d).texts;
        f->bt1->click();
    });
    ShowAboutBox();
    EXPECT_EQ(caption, "О программе");
    EXPECT_EQ(buttons, QStringList{"Закрыть"});
    // Blank lines separate the paragraphs. The first two are compared exactly, so a new program
    // version has to be entered here too; the third need only be present.
    const QStringList paragraphs = text.split("\n\n");
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0], "Gravolt");
    EXPECT_EQ(paragraphs[1], "Версия 3.2.1");
    EXPECT_FALSE(paragraphs[2].isEmpty());
}

} // namespace
