#pragma once

#include "admin/ModuleList.h"
#include "admin/PluginChooser.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Свойства типа модуля".
class TModuleTypeEditor : public QDialog {
    Q_OBJECT

  public:
    // typeId 0: a new type.
    explicit TModuleTypeEditor(int typeId, QWidget *parent = nullptr);
    int typeId() const { return read_.id; }

    void btOkClick();
    void btChoosePluginClick();
    void btChooseInputClick();

    QLineEdit *edName;
    QLineEdit *edPropertyPlugin;
    QLineEdit *edDataInput;
    QPushButton *btChoosePlugin;
    QPushButton *btChooseInput;
    QPushButton *btOk;
    QPushButton *btCancel;

  private:
    // The type as the database holds it, into the fields.
    void load(int typeId);

    ModuleTypeRow read_;
    int inputClicks_ = 0;
};

// "Выбор плагина": the module property plug-ins of the dll folder.
class TPluginChooser : public QDialog {
    Q_OBJECT

  public:
    explicit TPluginChooser(QWidget *parent = nullptr);
    // The stored name of the chosen plug-in; empty when none is selected.
    QString chosen() const;

    QTreeWidget *list;

  private:
    QList<PluginChoice> choices_;
};
