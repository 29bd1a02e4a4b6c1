#pragma once

#include "msc/ui/MscPage.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings page of the maintenance mode and its purge of old tasks and journal records.
class TwndMscSettings : public MscPage {
    Q_OBJECT
  public:
    TwndMscSettings(TwndMainMsc &main, QWidget *parent);
    void Activate() override;

    QLineEdit *edCompany, *edAlias, *edSchema, *edLimit, *edDataServer;
    QCheckBox *cbReportDesign, *cbModeAdmin, *cbModeInput;
    QPushButton *btSave, *btReset, *btDel;
    QDateTimeEdit *dtDel;
    QLabel *lbReconnect;

    void btSaveClick();
    void btResetClick();
    void btDelClick();
    void edDataServerClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void showDataServer();
    void setReconnect();
    bool reconnect_ = false;
};
