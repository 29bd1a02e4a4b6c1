/*
 * Edits the database connection settings in a dialog and tries them out before they are stored.
 * The constructor fills the fields from globals().connection, and the test and user-choice buttons
 * connect with what the fields hold at that moment, not with the stored values. Only OK copies the
 * fields back to globals() and writes the settings file. Both trial connections go through the
 * shared Tdm and leave it disconnected.
 */
#include "app/ui/SetupCnnct.h"

#include "app/Settings.h"
#include "app/globals.h"
#include "app/ui/UserLogin.h"
#include "base/ConnectionName.h"
#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "db/DataMod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets start without a parent; adding the filled layouts to the dialog's own layout makes
// the dialog their owner. The fast-login id and password are copied into members because no field
// shows them, and they stay pending there until OK.
TSetupConnectForm::TSetupConnectForm(Tdm &dm, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      cbType(new QComboBox), lbServer(new QLabel(QStringLiteral("Имя удаленного компьютера:"))),
      edServer(new QLineEdit), edPath(new QLineEdit), edUser(new QLineEdit),
      edPassword(new QLineEdit), edLibrary(new QLineEdit),
      chkFastConnect(new QCheckBox(QStringLiteral("Разрешить быстрый вход"))),
      pnlFastUser(new QLabel), btChoose(new QPushButton(QStringLiteral("Выбор"))),
      btTest(new QPushButton(QStringLiteral("Тест"))), btOk(new QPushButton(QStringLiteral("Ок"))),
      btCancel(new QPushButton(QStringLiteral("Отмена"))), dm_(dm),
      fastConnectIdUser_(globals().connection.FastConnectIdUser),
      fastConnectPsw_(globals().connection.FastConnectPsw) {
    setWindowTitle(QStringLiteral("Настройка подключения к базе данных"));
    // The order must match the values of ConnectionType, since the combo box index is cast to that
    // type and back.
    cbType->addItems({QStringLiteral("   Локальное"), QStringLiteral("   TCP/IP"),
                      QStringLiteral("   NetBEUI"), QStringLiteral("   SPX")});
    edPassword->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk shown for each typed character.
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    pnlFastUser->setFrameShape(QFrame::StyledPanel);
    pnlFastUser->setFrameShadow(QFrame::Sunken);
    pnlFastUser->setMinimumWidth(200);
    edPath->setMinimumWidth(320);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Тип подключения:"), cbType);
    form->addRow(lbServer, edServer);
    form->addRow(QStringLiteral("База данных:"), edPath);
    form->addRow(QStringLiteral("Пользователь:"), edUser);
    form->addRow(QStringLiteral("Пароль:"), edPassword);
    form->addRow(QStringLiteral("Библиотека клиента firebird"), edLibrary);
    form->addRow(chkFastConnect);
    auto *fastUser = new QHBoxLayout;
    fastUser->addWidget(pnlFastUser, 1);
    fastUser->addWidget(btChoose);
    form->addRow(QStringLiteral("Пользователь по умолчанию:"), fastUser);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btTest);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    btOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The stored database name is one string; it is split into type, server and path for the
    // fields, and databaseName() joins them again.
    const ConnectionSettings &c = globals().connection;
    const ConnectionName name = SplitDatabaseName(c.DBName);
    cbType->setCurrentIndex(static_cast<int>(name.type));
    edServer->setText(name.server);
    edPath->setText(name.path);
    edUser->setText(c.DBUser);
    edPassword->setText(c.DBPass);
    edLibrary->setText(c.DBLibraryName);
    chkFastConnect->setChecked(c.FastConnectEnable);
    pnlFastUser->setText(c.FastConnectUser);
    // The signals are connected further down, so the state of this button and the visibility of
    // the server row are set by hand here.
    btChoose->setEnabled(c.FastConnectEnable);
    cbTypeChange();

    connect(cbType, &QComboBox::currentIndexChanged, this, &TSetupConnectForm::cbTypeChange);
    connect(chkFastConnect, &QCheckBox::toggled, btChoose, &QPushButton::setEnabled);
    connect(btTest, &QPushButton::clicked, this, &TSetupConnectForm::btTestClick);
    connect(btChoose, &QPushButton::clicked, this, &TSetupConnectForm::btChooseClick);
    connect(btOk, &QPushButton::clicked, this, &TSetupConnectForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A local connection has no server, so the row is hidden; its text is kept and returns when a
// remote type is chosen again.
void TSetupConnectForm::cbTypeChange() {
    const bool remote = cbType->currentIndex() != static_cast<int>(ConnectionType::Local);
    lbServer->setVisible(remote);
    edServer->setVisible(remote);
}

QString TSetupConnectForm::databaseName() const {
    ConnectionName name;
    name.type = static_cast<ConnectionType>(cbType->currentIndex());
    name.server = edServer->text();
    name.path = edPath->text();
    return BuildDatabaseName(name);
}

// Reads the fields only, which lets unsaved settings be tested.
fb::ConnectParams TSetupConnectForm::connectParams() const {
    fb::ConnectParams p;
    p.database = databaseName();
    p.user = edUser->text();
    p.password = edPassword->text();
    p.clientLibrary = edLibrary->text();
    return p;
}

// The connection is closed before either message appears, so none stays open while the user reads
// it. The disconnect in the handler covers an Error thrown by connect or by the first disconnect.
void TSetupConnectForm::btTestClick() {
    try {
        dm_.connect(connectParams());
        dm_.disconnect();
    } catch (const Error &) {
        dm_.disconnect();
        Dialogs::error(QStringLiteral("Ошибка подключения к базе данных!"));
        return;
    }
    Dialogs::info(QStringLiteral("Тест подключения выполнен успешно!"));
}

// The login dialog loads the user list in its constructor, so the connection has to be open before
// it is created. It lives inside the try block and is therefore destroyed before the disconnect
// below, which runs after success, cancel and Error alike.
void TSetupConnectForm::btChooseClick() {
    try {
        dm_.connect(connectParams());
        TUserLoginForm login(dm_, fastConnectIdUser_, fastConnectPsw_, this);
        // Accepted means the password was checked against the database; on cancel the earlier
        // fast-login user stays.
        if (login.exec() == QDialog::Accepted) {
            pnlFastUser->setText(login.userName());
            fastConnectIdUser_ = login.userId();
            fastConnectPsw_ = login.password();
        }
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса списка пользователей!"));
    }
    dm_.disconnect();
}

// The values go to globals() first and from there to the file. When writing fails, the dialog
// stays open for another attempt, and globals() already holds the new values.
void TSetupConnectForm::btOkClick() {
    ConnectionSettings &c = globals().connection;
    c.DBName = databaseName();
    c.FastConnectEnable = chkFastConnect->isChecked();
    c.FastConnectUser = pnlFastUser->text();
    c.FastConnectIdUser = fastConnectIdUser_;
    c.FastConnectPsw = fastConnectPsw_;
    c.DBLibraryName = edLibrary->text();
    c.DBUser = edUser->text();
    c.DBPass = edPassword->text();
    try {
        IniFile ini(IniFilePath());
        WriteConnectionSettings(ini, c);
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи файла настроек: ") + e.text());
        return;
    }
    accept();
}
