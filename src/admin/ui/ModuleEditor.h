/*
 * Declares the dialog for one module's properties. Its public widget pointers are set while the
 * constructor builds the pages and stay valid as long as the dialog lives.
 */
#pragma once

#include "admin/ModPropPlugin.h"
#include "admin/ModuleStore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Свойства модуля": one module with its three tabs and the property plug-in of its type.
class TModuleEditor : public QDialog {
    Q_OBJECT

  public:
    // moduleId -1: a new module.
    explicit TModuleEditor(int moduleId, QWidget *parent = nullptr);

    // Still negative after the dialog has closed if no module was stored; the modules list tests
    // for that.
    int moduleId() const { return record_.id; }
    const ModPropPlugin &plugin() const { return plugin_; }

    void btOkClick();
    void btExtraClick();

    QTabWidget *tabs;
    QComboBox *cbType;
    QComboBox *cbSchedule;
    QLineEdit *edDescr;
    QLineEdit *edName;
    QLineEdit *edServer;
    QCheckBox *chEnabled;
    QLineEdit *edWmul;
    QLabel *lbTimeIdle;
    QLineEdit *edTimeIdle;
    QLineEdit *edArcValSize;
    QLineEdit *edArcOutSize;
    QLineEdit *edArcOutPer;
    QLineEdit *edArcOutTime;
    QCheckBox *chOutput;
    QLineEdit *edDime;
    QLineEdit *edWnorm;
    // Element i belongs to bit i of the record's statusOff.
    QCheckBox *chStatus[ModuleStatusBits];
    QPushButton *btExtra;
    QPushButton *btOk;
    QPushButton *btCancel;

  private:
    QWidget *mainPage();
    QWidget *outputPage();
    QWidget *extraPage();
    void showRecord();
    void takeRecord();
    void typeChanged();

    // Holds the values last loaded or last taken from the widgets; in between, the widgets may be
    // ahead of it.
    ModuleRecord record_;
    ModPropPlugin plugin_;
    bool hasIdleTable_;
};
