/*
 * Shows the settings of a Telqo client for editing and can try them out before they are accepted.
 * The constructor fills the fields from client_, and copyTo() is the one way back, used with a
 * temporary client for the test and with client_ itself for Ok. The edited client therefore does
 * not change until Ok is pressed, and then only in memory; nothing here writes a settings file.
 */
#include "dataclient/ui/TelqotcpClientProp.h"

#include "dataclient/TelqotcpClient.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bits within the client's Flags. Starting from the default 2, ticking the first box gives 6 and
// ticking both gives 14.
constexpr int ExcludeExternalFlag = 4;
constexpr int IncludeHiddenFlag = 8;

// Gives the number in the field, or the old value when the text is empty, not a whole number or
// too large for an int: " 500 " gives 500, while "5x" keeps the old one. Signs and ranges are not
// checked.
int numberOr(const QLineEdit *edit, int old) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : old;
}

// Sets or clears one bit and keeps the others: flags 6 without flag 4 gives 2.
int withFlag(int flags, int flag, bool on) { return on ? flags | flag : flags & ~flag; }

} // namespace

TTelqotcpClientPropForm::TTelqotcpClientPropForm(TTelqotcpClient &client, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      edHost(new QLineEdit), edPort(new QLineEdit), edPeriod(new QLineEdit),
      edTimeout(new QLineEdit), edReconnect(new QLineEdit), edRemoteFilter(new QLineEdit),
      cbExcludeExternal(new QCheckBox(QStringLiteral("Не принимать внешние теги (external)"))),
      cbIncludeHidden(new QCheckBox(QStringLiteral("Принимать скрытые теги (hidden)"))),
      edClientDescr(new QLineEdit),
      cbAuth(new QCheckBox(QStringLiteral("Использовать аутентификацию"))),
      edAuthKeyName(new QLineEdit), pnlTotal(new QLabel(QStringLiteral("Total tags"))),
      btTest(new QPushButton(QStringLiteral("Тест"))),
      OkButton(new QPushButton(QStringLiteral("Ок"))),
      CancelButton(new QPushButton(QStringLiteral("Отмена"))), client_(client) {
    setWindowTitle(QStringLiteral("Параметры TelqoTcp клиента"));
    edHost->setMinimumWidth(240);
    pnlTotal->setAlignment(Qt::AlignCenter);
    pnlTotal->setFrameShape(QFrame::StyledPanel);
    // Lets the label paint its Window colour, by which btTestClick() shows the result.
    pnlTotal->setAutoFillBackground(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), edHost);
    form->addRow(QStringLiteral("Порт"), edPort);
    form->addRow(QStringLiteral("Период обновления (мс)"), edPeriod);
    form->addRow(QStringLiteral("Тайм-аут (мс)"), edTimeout);
    form->addRow(QStringLiteral("Время переподключения (с)"), edReconnect);
    form->addRow(QStringLiteral("Фильтр тегов (regex)"), edRemoteFilter);
    form->addRow(cbExcludeExternal);
    form->addRow(cbIncludeHidden);
    form->addRow(QStringLiteral("Имя клиента"), edClientDescr);
    form->addRow(cbAuth);
    form->addRow(QStringLiteral("Приватный ключ (имя файла)"), edAuthKeyName);

    auto *test = new QHBoxLayout;
    test->addWidget(pnlTotal, 1);
    test->addWidget(btTest);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    OkButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(test);
    layout->addLayout(buttons);

    edHost->setText(client_.Host);
    edPort->setText(QString::number(client_.Port));
    edPeriod->setText(QString::number(client_.Period));
    edTimeout->setText(QString::number(client_.Timeout));
    edReconnect->setText(QString::number(client_.TimeReconnect));
    edRemoteFilter->setText(client_.Filter);
    cbExcludeExternal->setChecked(client_.Flags & ExcludeExternalFlag);
    cbIncludeHidden->setChecked(client_.Flags & IncludeHiddenFlag);
    edClientDescr->setText(client_.Descr);
    cbAuth->setChecked(client_.Auth);
    edAuthKeyName->setText(client_.AuthKeyName);

    connect(btTest, &QPushButton::clicked, this, &TTelqotcpClientPropForm::btTestClick);
    connect(OkButton, &QPushButton::clicked, this, &TTelqotcpClientPropForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Fallback numbers and the other flag bits come from client_, not from the target, so a test
// client gets the edited client's values rather than its own defaults. The target may be client_
// itself: each old value is read before it is overwritten.
void TTelqotcpClientPropForm::copyTo(TTelqotcpClient &target) const {
    target.Host = edHost->text();
    target.Port = numberOr(edPort, client_.Port);
    target.Period = numberOr(edPeriod, client_.Period);
    target.Timeout = numberOr(edTimeout, client_.Timeout);
    target.TimeReconnect = numberOr(edReconnect, client_.TimeReconnect);
    target.Filter = edRemoteFilter->text();
    // Each box owns one bit; the other bits of the client's flags stay as they are.
    int flags = withFlag(client_.Flags, ExcludeExternalFlag, cbExcludeExternal->isChecked());
    // Builds on the result of the first box; starting from client_.Flags again would lose that
    // change.
    target.Flags = withFlag(flags, IncludeHiddenFlag, cbIncludeHidden->isChecked());
    target.Descr = edClientDescr->text();
    target.Auth = cbAuth->isChecked();
    target.AuthKeyName = edAuthKeyName->text();
}

void TTelqotcpClientPropForm::btTestClick() {
    // A client of its own leaves the edited one, and any connection it has, alone.
    TTelqotcpClient test;
    copyTo(test);
    QPalette palette = pnlTotal->palette();
    // Success means more than an open port: authentication, if ticked, the tag list and a first
    // poll have all gone through.
    if (test.Connect()) {
        // The test's worker is already running, but it changes only values and never the table, so
        // the count can be read.
        pnlTotal->setText(QString::number(test.Tags().Count()));
        palette.setColor(QPalette::Window, QColor(0x00, 0xFF, 0x00)); // lime
        palette.setColor(QPalette::WindowText, Qt::black);
    } else {
        pnlTotal->setText(QStringLiteral("Ошибка"));
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::WindowText, Qt::white);
    }
    // palette() gave a copy, so the new colours show only once it is set back.
    pnlTotal->setPalette(palette);
    // Ends the worker and the link; after a failed Connect() there is nothing left to end, and the
    // call does no harm.
    test.Disconnect();
}

void TTelqotcpClientPropForm::OkButtonClick() {
    copyTo(client_);
    accept();
}
