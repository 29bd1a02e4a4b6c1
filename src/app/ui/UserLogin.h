#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class Tdm;

// The login dialog: a user from USERS and that user's password.
class TUserLoginForm : public QDialog {
    Q_OBJECT
  public:
    // The list is filled at once from the open connection; a failure leaves it empty.
    TUserLoginForm(Tdm &dm, int preselectedId, const QString &presetPassword,
                   QWidget *parent = nullptr);

    int userId() const { return userId_; }
    QString userName() const { return userName_; }
    QString password() const { return password_; }
    // The password check could not read USERS; the dialog was closed.
    bool failed() const { return failed_; }

    QComboBox *cbUser;
    QLineEdit *edPassword;
    QPushButton *btOk;
    QPushButton *btExit;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void btOkClick();

    Tdm &dm_;
    int preselectedId_;
    QString presetPassword_;
    int userId_ = 0;
    QString userName_;
    QString password_;
    bool failed_ = false;
};
