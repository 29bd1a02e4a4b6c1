#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTelqotcpClient;

// The Telqo client's settings, with a test that connects a client of its own.
class TTelqotcpClientPropForm : public QDialog {
    Q_OBJECT
  public:
    explicit TTelqotcpClientPropForm(TTelqotcpClient &client, QWidget *parent = nullptr);

    QLineEdit *edHost;
    QLineEdit *edPort;
    QLineEdit *edPeriod;
    QLineEdit *edTimeout;
    QLineEdit *edReconnect; // seconds between connection attempts of the started client
    QLineEdit *edRemoteFilter;
    QCheckBox *cbExcludeExternal;
    QCheckBox *cbIncludeHidden;
    QLineEdit *edClientDescr;
    QCheckBox *cbAuth;
    QLineEdit *edAuthKeyName;
    QLabel *pnlTotal;
    QPushButton *btTest;
    QPushButton *OkButton;
    QPushButton *CancelButton;

    void btTestClick();
    void OkButtonClick();

  private:
    // The dialog's values over the edited client's.
    void copyTo(TTelqotcpClient &target) const;

    TTelqotcpClient &client_;
};
