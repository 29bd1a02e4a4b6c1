/*
 * Asks for a user and password and checks them against the database through an open Tdm. The user
 * list is loaded on construction, and the preselected user and password are filled in when the
 * dialog is shown. The chosen id, name and password are set only when the dialog is accepted; a
 * database error during the check closes it as rejected with failed_ set.
 */
#include "app/ui/UserLogin.h"

#include "app/UserCheck.h"
#include "base/Dialogs.h"
#include "base/Errors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TUserLoginForm::TUserLoginForm(Tdm &dm, int preselectedId, const QString &presetPassword,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      cbUser(new QComboBox), edPassword(new QLineEdit), btOk(new QPushButton(QStringLiteral("Ок"))),
      btExit(new QPushButton(QStringLiteral("Выход"))), dm_(dm), preselectedId_(preselectedId),
      presetPassword_(presetPassword) {
    setWindowTitle(QStringLiteral("Регистрация пользователя"));
    cbUser->setEditable(false);
    cbUser->setMaxVisibleItems(16);
    cbUser->setMinimumWidth(240);
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь:"), cbUser);
    form->addRow(QStringLiteral("Пароль:"), edPassword);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(btOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btExit, QDialogButtonBox::RejectRole);
    btOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    try {
        for (const UserListItem &user : LoadUserList(dm_))
            cbUser->addItem(user.name, user.id);
    } catch (const Error &) {
        // Drops a partly filled list; without users nothing can be selected, and OK then does
        // nothing.
        cbUser->clear();
    }
    // A combo box selects its first item when filled, so the selection is cleared to avoid
    // offering a user nobody chose.
    cbUser->setCurrentIndex(-1);

    // activated fires on the user's choice only, not when showEvent sets the index.
    connect(cbUser, &QComboBox::activated, edPassword, [this] { edPassword->setFocus(); });
    connect(btOk, &QPushButton::clicked, this, &TUserLoginForm::btOkClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserLoginForm::showEvent(QShowEvent *event) {
    // findData returns -1 for an id not in the list, which leaves no user selected.
    cbUser->setCurrentIndex(cbUser->findData(preselectedId_));
    edPassword->setText(presetPassword_);
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    edPassword->setFocus();
}

void TUserLoginForm::btOkClick() {
    if (cbUser->currentIndex() < 0)
        return;
    const int id = cbUser->currentData().toInt();
    std::optional<QString> name;
    try {
        name = CheckUserPassword(dm_, id, edPassword->text());
    } catch (const Error &) {
        // Lets a failed check be told apart from a cancelled dialog, since both end in reject().
        failed_ = true;
        reject();
        return;
    }
    // No name means the password did not match; the dialog stays open with the text selected for
    // retyping.
    if (!name) {
        Dialogs::error(QStringLiteral("Неправильный пароль!"));
        edPassword->selectAll();
        edPassword->setFocus();
        return;
    }
    userId_ = id;
    userName_ = *name;
    password_ = edPassword->text();
    accept();
}
