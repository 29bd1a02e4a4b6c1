/*
 * Edits the settings of a Hub client, which are spread over its port holder and its import module.
 * The constructor reads them into the fields, and btOkClick() writes them back to the same two
 * objects; Cancel leaves both as they were. Ok neither saves to a file nor restarts a connection.
 */
#include "dataclient/ui/hubTcpClientProp.h"

#include "dataclient/hubTcpClient.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The value of the leading digits, 0 when there are none: "12ab" gives 12.
int leadingNumber(const QString &text) {
    // Stopping at nine digits keeps the result within an int: "1234567890" gives 123456789. Spaces
    // are not skipped, so " 500" has no leading digits and gives 0.
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit() && n < 9)
        ++n;
    return text.left(n).toInt();
}

} // namespace

ThubTcpClientPropForm::ThubTcpClientPropForm(ThubTcpClient &client, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      cbEnable(new QCheckBox(QStringLiteral("Включен"))),
      cbEmmulate(new QCheckBox(QStringLiteral("Эммуляция"))), edPeriod(new QLineEdit),
      edHost(new QLineEdit), edPort(new QLineEdit), edTimeReconnect(new QLineEdit),
      lbName(new QLabel(QStringLiteral("Название модуля"))), edName(new QLineEdit),
      edRetr(new QLineEdit), cbReadOnly(new QCheckBox(QStringLiteral("Только чтение"))),
      edFilter(new QLineEdit), btOk(new QPushButton(QStringLiteral("Ок"))),
      btCancel(new QPushButton(QStringLiteral("Отмена"))), client_(client) {
    setWindowTitle(QStringLiteral("Настройка HubSvrTcp клиента"));
    // The limits hold for the setText() calls below too: a filter longer than 64 characters is cut
    // to fit the field, and Ok then stores the shortened text.
    edName->setMaxLength(8);
    edRetr->setMaxLength(8);
    edFilter->setMaxLength(64);
    edHost->setMinimumWidth(200);

    auto *connection = new QGroupBox(QStringLiteral("Параметры подключения"));
    auto *connectionForm = new QFormLayout(connection);
    connectionForm->addRow(cbEnable);
    connectionForm->addRow(cbEmmulate);
    connectionForm->addRow(QStringLiteral("Период обновления, мс"), edPeriod);
    connectionForm->addRow(QStringLiteral("Адрес сервера"), edHost);
    connectionForm->addRow(QStringLiteral("Порт"), edPort);
    connectionForm->addRow(QStringLiteral("Время переподключения, с"), edTimeReconnect);

    auto *request = new QGroupBox(QStringLiteral("Параметры запроса данных"));
    auto *requestForm = new QFormLayout(request);
    requestForm->addRow(lbName, edName);
    requestForm->addRow(QStringLiteral("Макс. кол-во перезапросов"), edRetr);
    requestForm->addRow(cbReadOnly);
    requestForm->addRow(QStringLiteral("Фильтр тегов"), edFilter);
    // The module name only names the cache file; the form keeps it out of sight.
    lbName->hide();
    edName->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    btOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(connection);
    layout->addWidget(request);
    layout->addLayout(buttons);

    const TTcpPortHolder &holder = client_.Holder();
    const TTcpImportClientModule &module = client_.Module();
    // Enable and the emulation mode exist in both objects; the boxes show the holder's values.
    cbEnable->setChecked(holder.Enable);
    cbEmmulate->setChecked(holder.EmmulateMode);
    edPeriod->setText(QString::number(holder.Period));
    edHost->setText(holder.Host);
    edPort->setText(QString::number(holder.Port));
    edTimeReconnect->setText(QString::number(holder.TimeReconnect));
    edName->setText(module.Name);
    edRetr->setText(QString::number(module.Retr));
    cbReadOnly->setChecked(module.ReadOnly);
    edFilter->setText(module.TagFilterStr);

    connect(btOk, &QPushButton::clicked, this, &ThubTcpClientPropForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ThubTcpClientPropForm::btOkClick() {
    TTcpPortHolder &holder = client_.Holder();
    TTcpImportClientModule &module = client_.Module();
    // One box sets both copies, so after Ok the holder and the module agree even if they differed
    // before. The same goes for the next line.
    holder.Enable = module.Enable = cbEnable->isChecked();
    holder.EmmulateMode = module.Emmu = cbEmmulate->isChecked();
    // The old number is not kept when the field has none: an empty period, port, reconnection time
    // or retry count is stored as 0, and "40000x" as 40000.
    holder.Period = leadingNumber(edPeriod->text());
    holder.Host = edHost->text();
    holder.Port = leadingNumber(edPort->text());
    holder.TimeReconnect = leadingNumber(edTimeReconnect->text());
    module.Retr = leadingNumber(edRetr->text());
    // The field is hidden but still carries the name through, so Ok turns a name such as "abc"
    // into "ABC" without the user having touched it.
    module.Name = edName->text().toUpper();
    module.ReadOnly = cbReadOnly->isChecked();
    module.TagFilterStr = edFilter->text();
    accept();
}
