/*
 * Lets the user pick a protocol, edit that protocol's client, test it and save the result. The
 * radio buttons drive rebuildClient(), which keeps client_ in line with the selection, and
 * showClient() copies its address and filter into two read-only fields. Edits made through the
 * setup dialog live only in client_ until Ok writes them and the protocol number to the settings
 * file; Cancel drops them with the dialog.
 */
#include "dataclient/ui/DataClientConnectionProp.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "dataclient/DataClient.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/ui/DataClientProps.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString protocolKey = QStringLiteral("DataClientProtocol");

QString section() { return QString::fromLatin1(kDataClientSection); }

} // namespace

TDataClientConnectionPropForm::TDataClientConnectionPropForm(const QString &settingsFile,
                                                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      rgProtocol(new QButtonGroup(this)), edAddr(new QLineEdit), edFilter(new QLineEdit),
      edSetup(new QPushButton(QStringLiteral("Настроить"))),
      btTest(new QPushButton(QStringLiteral("Тест"))), btOk(new QPushButton(QStringLiteral("Ок"))),
      btCancel(new QPushButton(QStringLiteral("Отмена"))), settingsFile_(settingsFile) {
    setWindowTitle(QStringLiteral("Настройка TCP-подключения"));

    auto *mode = new QGroupBox(QStringLiteral("Режим"));
    auto *modeLayout = new QVBoxLayout(mode);
    const QStringList items = {QStringLiteral("Выключен"), QStringLiteral("HubSvrTcp"),
                               QStringLiteral("TelqoTcp")};
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i]);
        rgProtocol->addButton(item, i); // the id is the protocol number
        modeLayout->addWidget(item);
    }

    edAddr->setReadOnly(true);
    edFilter->setReadOnly(true);
    edAddr->setMinimumWidth(220);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Адрес сервера"), edAddr);
    form->addRow(QStringLiteral("Фильтр"), edFilter);
    auto *clientButtons = new QHBoxLayout;
    clientButtons->addWidget(edSetup);
    clientButtons->addWidget(btTest);
    clientButtons->addStretch(1);
    form->addRow(clientButtons);

    auto *top = new QHBoxLayout;
    top->addWidget(mode);
    top->addLayout(form, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    btOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    int protocol = IniFile(settingsFile_).readInteger(section(), protocolKey, TDataClient::None);
    // button() gives null for an id that no button has, so a number in the file outside 0 to 2
    // falls back to the switched-off mode instead of being dereferenced.
    if (!rgProtocol->button(protocol))
        protocol = TDataClient::None;
    rgProtocol->button(protocol)->setChecked(true);
    // Called directly, because the toggle signal is connected only below and the setChecked()
    // above reaches nobody.
    rebuildClient();

    // A change of selection toggles two buttons, the old one off and the new one on; only the
    // second may rebuild, when checkedId() is the new protocol.
    connect(rgProtocol, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rebuildClient();
    });
    connect(edSetup, &QPushButton::clicked, this, &TDataClientConnectionPropForm::edSetupClick);
    connect(btTest, &QPushButton::clicked, this, &TDataClientConnectionPropForm::btTestClick);
    connect(btOk, &QPushButton::clicked, this, &TDataClientConnectionPropForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TDataClient is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
TDataClientConnectionPropForm::~TDataClientConnectionPropForm() = default;

void TDataClientConnectionPropForm::rebuildClient() {
    const int protocol = rgProtocol->checkedId();
    // A client of the selected kind stays, with its unsaved edits. Another kind replaces it and
    // reads its settings from the file, so switching away and back loses edits that were not
    // saved.
    if (client_ && client_->ProtocolKind() != protocol)
        client_.reset();
    if (!client_) {
        client_ = TDataClient::Create(protocol);
        if (client_)
            client_->LoadSettings(settingsFile_, section());
    }
    showClient();
}

void TDataClientConnectionPropForm::showClient() {
    // Without a client both fields are emptied, so nothing of the previous protocol stays on show.
    edAddr->setText(client_ ? client_->Host() + ':' + QString::number(client_->Port()) : QString());
    edFilter->setText(client_ ? client_->Filter() : QString());
}

void TDataClientConnectionPropForm::edSetupClick() {
    if (!client_)
        return;
    // The result is not needed: after a cancel, showClient() merely shows the client's present
    // values again.
    EditProps(*client_, this);
    showClient();
}

void TDataClientConnectionPropForm::btTestClick() {
    if (!client_)
        return;
    // Tests the client as edited in this dialog, before anything is saved.
    if (client_->TestConnection())
        Dialogs::show(QStringLiteral("Тест подключения выполнен успешно!"));
    else
        Dialogs::instance().message(QStringLiteral("Подключения не выполнено"),
                                    Dialogs::Kind::Error, Dialogs::Ok);
}

void TDataClientConnectionPropForm::btOkClick() {
    try {
        // The per-user configuration folder need not exist yet.
        QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
        // With the client switched off only the protocol number is written, and the settings
        // already in the file stay for the next time.
        if (client_)
            client_->SaveSettings(settingsFile_, section());
        // Written last: if saving the client raises Error, the file keeps its old protocol number,
        // and the dialog stays open for another try.
        IniFile(settingsFile_).writeInteger(section(), protocolKey, rgProtocol->checkedId());
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи файла настроек: ") + e.text());
        return;
    }
    accept();
}
