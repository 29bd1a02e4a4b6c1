/*
 * Shows modal messages in a fixed-size window with one to three buttons. ShowInfoDialog() and
 * ShowMessageDialog() create the form on the stack, give it texts and results through prepare()
 * and run exec(). On showing, the form hides the unused buttons, fills in default texts and places
 * what is left. A click or a close ends in done() with an entry of results_, which exec() returns
 * to the caller.
 */
#include "uikit/InfoDlg.h"

#include "uikit/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int Margin = 14;

const QString DefaultCaption = QStringLiteral("Иформация");

// Texts of the standard buttons, in the order their flags are scanned.
const std::pair<Dialogs::Button, const char *> ButtonTexts[] = {
    {Dialogs::Yes, "Да"},
    {Dialogs::No, "Нет"},
    {Dialogs::Ok, "OK"},
    {Dialogs::Cancel, "Отмена"},
    {Dialogs::Abort, "Прервать"},
    {Dialogs::Retry, "Повторить"},
    {Dialogs::Ignore, "Пропустить"},
    {Dialogs::All, "Все"},
    {Dialogs::NoToAll, "Нет для всех"},
    {Dialogs::YesToAll, "Да для всех"},
    {Dialogs::Help, "Помощь"},
};

// A hidden main window is passed over for the active window, which may be null; the dialog then
// has no parent.
QWidget *dialogParent() {
    QWidget *main = MainWindow();
    return main && main->isVisible() ? main : QApplication::activeWindow();
}

} // namespace

TInfoDlgForm::TInfoDlgForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      lbMessage(new QLabel(this)), bt1(new QPushButton(this)), bt2(new QPushButton(this)),
      bt3(new QPushButton(this)), results_{1, 2, 3} {
    setFixedSize(486, 224);
    lbMessage->setAlignment(Qt::AlignCenter);
    lbMessage->setWordWrap(true);
    lbMessage->setTextFormat(Qt::PlainText);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.1);
    lbMessage->setFont(big);
    for (QPushButton *b : {bt1, bt2, bt3}) {
        b->setFixedSize(ButtonWidth, ButtonHeight);
        b->setFont(big);
    }
    bt1->setDefault(true);
    // The result is looked up at the click, so the values prepare() sets after construction are
    // the ones returned.
    connect(bt1, &QPushButton::clicked, this, [this] { done(results_[0]); });
    connect(bt2, &QPushButton::clicked, this, [this] { done(results_[1]); });
    connect(bt3, &QPushButton::clicked, this, [this] { done(results_[2]); });
}

void TInfoDlgForm::prepare(const QString &message, const QString &caption,
                           const QStringList &buttonTexts, const QList<int> &results) {
    setWindowTitle(caption);
    lbMessage->setText(message);
    const QList<QPushButton *> buttons{bt1, bt2, bt3};
    for (int i = 0; i < buttons.size(); ++i) {
        // value() gives an empty text past the end of the list, which later hides the button; a
        // missing result keeps its earlier value.
        buttons[i]->setText(buttonTexts.value(i));
        if (i < results.size())
            results_[i] = results[i];
    }
    // The message is measured unwrapped; a short one gets a smaller window.
    const QSize natural =
        QFontMetrics(lbMessage->font())
            .boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, message)
            .size();
    // Three buttons of 150 with two gaps of 10 take 470 px, so they need the 480 px window; one or
    // two fit into 326. A larger message keeps the constructor's size.
    if (natural.width() < 235 && natural.height() < 90) {
        const bool three = !bt2->text().isEmpty() && !bt3->text().isEmpty();
        setFixedSize(three ? 480 : 326, 210);
    }
}

void TInfoDlgForm::showEvent(QShowEvent *event) {
    bt2->setVisible(!bt2->text().isEmpty());
    // bt3 depends on bt2: with an empty second text the third button is hidden even if it has a
    // text. isVisibleTo(this) asks about the button itself, whether or not the dialog is on
    // screen.
    bt3->setVisible(bt2->isVisibleTo(this) && !bt3->text().isEmpty());
    if (windowTitle().isEmpty())
        setWindowTitle(DefaultCaption);
    // bt1 is never hidden, so it must not stay blank.
    if (bt1->text().isEmpty())
        bt1->setText(QStringLiteral("Закрыть"));
    // Needs the final size from prepare() and the visibility set above.
    placeButtons();
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
}

void TInfoDlgForm::placeButtons() {
    // At a height of 210, y is 210 - 34 - 14 = 162 and the label is 162 - 28 = 134 high, which
    // leaves one margin between it and the buttons.
    const int y = height() - ButtonHeight - Margin;
    lbMessage->setGeometry(Margin, Margin, width() - 2 * Margin, y - 2 * Margin);
    if (bt3->isVisibleTo(this)) {
        // At a width of 480 this is 5, so the buttons start at 5, 165 and 325.
        const int left = (width() - 3 * ButtonWidth - 2 * ButtonGap) / 2;
        bt1->move(left, y);
        bt2->move(left + ButtonWidth + ButtonGap, y);
        bt3->move(left + 2 * (ButtonWidth + ButtonGap), y);
    } else if (bt2->isVisibleTo(this)) {
        // The pair sits 3 px left of the centre: at a width of 326, 8 - 3 = 5.
        const int left = (width() - 2 * ButtonWidth - ButtonGap) / 2 - 3;
        bt1->move(left, y);
        bt2->move(left + ButtonWidth + ButtonGap, y);
    } else {
        bt1->move((width() - ButtonWidth) / 2, y);
    }
}

// The last visible button counts as cancel, so with a single button that is bt1.
QPushButton *TInfoDlgForm::cancelButton() const {
    if (bt3->isVisibleTo(this))
        return bt3;
    return bt2->isVisibleTo(this) ? bt2 : bt1;
}

void TInfoDlgForm::reject() {
    QPushButton *cancel = cancelButton();
    // Replaces QDialog's own rejected code 0, so the caller gets one of the buttons' results after
    // a close too.
    done(cancel == bt3 ? results_[2] : cancel == bt2 ? results_[1] : results_[0]);
}

int ShowInfoDialog(const QString &message, const QString &caption, const QString &button1,
                   const QString &button2, const QString &button3, const QColor &windowColor,
                   const QColor &messageColor) {
    TInfoDlgForm dialog(dialogParent());
    dialog.prepare(message, caption, {button1, button2, button3});
    QPalette window = dialog.palette();
    window.setColor(QPalette::Window, windowColor);
    dialog.setPalette(window);
    dialog.setAutoFillBackground(true);
    QPalette text = dialog.lbMessage->palette();
    text.setColor(QPalette::WindowText, messageColor);
    dialog.lbMessage->setPalette(text);
    return dialog.exec();
}

void ShowInfoMessage(const QString &message) {
    // The empty caption and button texts let showEvent() supply the defaults.
    ShowInfoDialog(message, QString(), QString(), QString(), QString(),
                   QApplication::palette().color(QPalette::Button),
                   QApplication::palette().color(QPalette::ButtonText));
}

int ShowMessageDialog(const QString &message, Dialogs::Kind kind, int buttons) {
    QStringList texts;
    QList<int> results;
    for (const auto &[flag, text] : ButtonTexts) {
        // Flags beyond the third match are dropped: yes, no, cancel and help together show without
        // help. With no match the lists stay empty, and one "Закрыть" button returns 1.
        if ((buttons & flag) && texts.size() < 3) {
            texts.append(QString::fromUtf8(text));
            results.append(Dialogs::resultOf(flag));
        }
    }
    TInfoDlgForm dialog(dialogParent());
    dialog.prepare(message, Dialogs::captionOf(kind), texts, results);
    return dialog.exec();
}
