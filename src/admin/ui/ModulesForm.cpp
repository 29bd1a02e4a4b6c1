/*
 * Lists modules and module types in two windows based on TListWindow and opens the matching editor
 * for a row. After an edit TModulesForm reads just the affected row again, while TModuleTypesForm
 * reloads its whole list. Deleting passes the version shown in the list along with the id, and
 * when nothing was deleted both windows load their lists anew.
 */
#include "admin/ui/ModulesForm.h"

#include "admin/ModuleList.h"
#include "admin/ui/ModuleEditor.h"
#include "admin/ui/ModuleTypeEditor.h"
#include "base/OkCancelQuestion.h"
#include "db/DataMod.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

TModulesForm::TModulesForm(QWidget *parent)
    : TListWindow(QStringLiteral("Модули"),
                  {QStringLiteral("ID"), QStringLiteral("Тип"), QStringLiteral("Название"),
                   QStringLiteral("OPC имя"), QStringLiteral("Смены"), QStringLiteral("Сервер"),
                   QStringLiteral("Вкл")},
                  parent) {
    btTypes = new QPushButton(QStringLiteral("Типы модулей"), this);
    btTypes->setVisible(false);
    // Index 0 is "новый", 1 is "удалить" and 2 the stretch, so the button lands just before the
    // stretch.
    buttons->insertWidget(2, btTypes);
    connect(btTypes, &QPushButton::clicked, this, [this] {
        TModuleTypesForm types(this);
        types.exec();
    });
    load();
}

// The order must match the column captions given in the constructor; an enabled module shows a
// plus, a disabled one nothing.
QStringList TModulesForm::texts(const ModuleListRow &r) {
    return {QString::number(r.id),
            r.type,
            r.descr,
            r.name,
            r.schedule,
            r.server,
            r.enabled ? QStringLiteral("+") : QString()};
}

void TModulesForm::load() {
    list->clear();
    for (const ModuleListRow &row : LoadModuleList(dm().pFIBDb))
        addRow(row.id, texts(row), row.version);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void TModulesForm::newClick() {
    TModuleEditor editor(-1, this);
    if (editor.exec() != QDialog::Accepted || editor.moduleId() < 0)
        return;
    ModuleListRow row;
    // The row is read from the database because the list shows type and shifts as text, while the
    // editor holds only their ids.
    if (LoadModuleListRow(dm().pFIBDb, editor.moduleId(), row))
        focusRow(addRow(row.id, texts(row), row.version));
}

void TModulesForm::editClick() {
    // The item is remembered across the editor so that the same row is updated afterwards.
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    TModuleEditor editor(currentId(), this);
    editor.exec();
    // Also after a save refused: the row as another user left it.
    ModuleListRow row;
    // A row that cannot be read after a rejected edit is taken out of the list; after an accepted
    // one it stays as listed.
    if (LoadModuleListRow(dm().pFIBDb, editor.moduleId(), row))
        setRow(item, row.id, texts(row), row.version);
    else if (editor.result() == QDialog::Rejected)
        removeCurrentRow();
}

void TModulesForm::deleteClick() {
    if (!list->currentItem() || !AskOkCancel(QStringLiteral("Удалить модуль?")))
        return;
    // A successful delete needs no reload, and the selection stays near the removed row.
    if (DeleteModule(dm().pFIBDb, currentId(), currentVersion()))
        removeCurrentRow();
    else
        load(); // also a module another user changed meanwhile, as stored
}

TModuleTypesForm::TModuleTypesForm(QWidget *parent)
    : TListWindow(QStringLiteral("Типы модулей"),
                  {QStringLiteral("ID"), QStringLiteral("Название"),
                   QStringLiteral("MP Свойства модуля"), QStringLiteral("DI Ввод данных")},
                  parent) {
    load(0);
}

void TModuleTypesForm::load(int selectId) {
    list->clear();
    for (const ModuleTypeRow &t : LoadModuleTypeRows(dm().pFIBDb))
        addRow(t.id, {QString::number(t.id), t.name, t.propertyPlugin, t.dataInput}, t.version);
    // An id of 0 asks for the first row. On an empty list, or when the id is gone, the pointer is
    // null and focusRow does nothing.
    focusRow(selectId ? rowOf(selectId) : list->topLevelItem(0));
}

void TModuleTypesForm::edit(int id) {
    TModuleTypeEditor editor(id, this);
    editor.exec();
    // Cancelling a new type leaves the id at 0, so the first row gets selected.
    load(editor.typeId()); // also after a save refused: the list as another user left it
}

void TModuleTypesForm::newClick() { edit(0); }

void TModuleTypesForm::editClick() {
    // Without this test a missing selection would give id 0 and open the editor for a new type.
    if (list->currentItem())
        edit(currentId());
}

void TModuleTypesForm::deleteClick() {
    if (!list->currentItem() || !AskOkCancel(QStringLiteral("Удалить тип модуля?")))
        return;
    // In the reload below, currentId() is evaluated before load clears the list, so the same type
    // is selected again if it still exists.
    if (DeleteModuleType(dm().pFIBDb, currentId(), currentVersion()))
        removeCurrentRow();
    else
        load(currentId()); // also a type another user changed meanwhile, as stored
}
