#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ThubTcpClient;

// The Hub client's settings on its holder and module. Nothing is saved here; the caller saves.
class ThubTcpClientPropForm : public QDialog {
    Q_OBJECT
  public:
    explicit ThubTcpClientPropForm(ThubTcpClient &client, QWidget *parent = nullptr);

    QCheckBox *cbEnable;
    QCheckBox *cbEmmulate;
    QLineEdit *edPeriod;
    QLineEdit *edHost;
    QLineEdit *edPort;
    QLineEdit *edTimeReconnect;
    QLabel *lbName;
    QLineEdit *edName;
    QLineEdit *edRetr;
    QCheckBox *cbReadOnly;
    QLineEdit *edFilter;
    QPushButton *btOk;
    QPushButton *btCancel;

    void btOkClick();

  private:
    ThubTcpClient &client_;
};
