#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class TDataClient;

// Chooses the data client's protocol and edits its settings in the data-client section of the
// given settings file. Works on a client of its own, never on the process-wide one, which takes
// the new settings at the next connection.
class TDataClientConnectionPropForm : public QDialog {
    Q_OBJECT
  public:
    explicit TDataClientConnectionPropForm(const QString &settingsFile, QWidget *parent = nullptr);
    ~TDataClientConnectionPropForm() override;

    // The dialog's client, or nullptr while "Выключен" is selected.
    TDataClient *Client() const { return client_.get(); }

    QButtonGroup *rgProtocol;
    QLineEdit *edAddr;
    QLineEdit *edFilter;
    QPushButton *edSetup;
    QPushButton *btTest;
    QPushButton *btOk;
    QPushButton *btCancel;

    void edSetupClick();
    void btTestClick();
    void btOkClick();

  private:
    // Makes the dialog's client match the selected protocol, reading a new one from the file.
    void rebuildClient();
    void showClient();

    QString settingsFile_;
    std::unique_ptr<TDataClient> client_;
};
