#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tdm;
namespace fb {
struct ConnectParams;
}

// The database connection dialog: the stored settings taken apart by connection type, a test
// of the connection, the choice of the fast-login user, and the settings written back.
class TSetupConnectForm : public QDialog {
    Q_OBJECT
  public:
    explicit TSetupConnectForm(Tdm &dm, QWidget *parent = nullptr);

    // The database name as the fields build it now.
    QString databaseName() const;

    QComboBox *cbType;
    QLabel *lbServer;
    QLineEdit *edServer;
    QLineEdit *edPath;
    QLineEdit *edUser;
    QLineEdit *edPassword;
    QLineEdit *edLibrary;
    QCheckBox *chkFastConnect;
    QLabel *pnlFastUser;
    QPushButton *btChoose;
    QPushButton *btTest;
    QPushButton *btOk;
    QPushButton *btCancel;

    void btTestClick();
    void btChooseClick();
    void btOkClick();

  private:
    fb::ConnectParams connectParams() const;
    void cbTypeChange();

    Tdm &dm_;
    int fastConnectIdUser_;
    QString fastConnectPsw_;
};
