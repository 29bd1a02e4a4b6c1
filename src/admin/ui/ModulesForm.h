/*
 * Declares two list windows on a common base, one for modules and one for module types; both
 * override its new, edit and delete handlers and have a private load of their own.
 */
#pragma once

#include "admin/ui/ListWindow.h"

struct ModuleListRow;

// "Модули": the plant's modules.
class TModulesForm : public TListWindow {
    Q_OBJECT

  public:
    explicit TModulesForm(QWidget *parent = nullptr);

    QPushButton *btTypes; // present, not visible

    void newClick() override;
    void editClick() override;
    void deleteClick() override;

  private:
    void load();
    static QStringList texts(const ModuleListRow &row);
};

// "Типы модулей": the module types.
class TModuleTypesForm : public TListWindow {
    Q_OBJECT

  public:
    explicit TModuleTypesForm(QWidget *parent = nullptr);

    void newClick() override;
    void editClick() override;
    void deleteClick() override;

  private:
    void load(int selectId);
    void edit(int id);
};
