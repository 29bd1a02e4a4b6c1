#pragma once

#include "base/Dialogs.h"

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;

// The program's message window: a centred word-wrapped message over up to three large buttons.
class TInfoDlgForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int ButtonWidth = 150;
    static constexpr int ButtonHeight = 34;
    static constexpr int ButtonGap = 10;

    explicit TInfoDlgForm(QWidget *parent = nullptr);

    // An empty button text hides the button (bt1 then reads "Закрыть"); results are what each
    // button returns. Sizes the window for the message.
    void prepare(const QString &message, const QString &caption, const QStringList &buttonTexts,
                 const QList<int> &results = {1, 2, 3});

    QLabel *lbMessage;
    QPushButton *bt1;
    QPushButton *bt2;
    QPushButton *bt3;

  public slots:
    // Escape and the close box act as the cancel button, so a close without a press of a
    // three-button window returns bt3's result.
    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void placeButtons();
    QPushButton *cancelButton() const;

    QList<int> results_;
};

// Result of the pressed button: 1, 2 or 3 (3 also when a three-button window is closed).
int ShowInfoDialog(const QString &message, const QString &caption, const QString &button1,
                   const QString &button2, const QString &button3, const QColor &windowColor,
                   const QColor &messageColor);

// The message window with the message alone: the default caption, one button "Закрыть", black
// text on the button-face colour.
void ShowInfoMessage(const QString &message);

// The standard message box of the program: the first three buttons of the set in the order
// yes, no, OK, cancel, abort, retry, ignore, all, no to all, yes to all, help; returns the
// pressed button's result number (Dialogs::Result).
int ShowMessageDialog(const QString &message, Dialogs::Kind kind, int buttons);
