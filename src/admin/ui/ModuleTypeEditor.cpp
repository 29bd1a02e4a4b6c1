/*
 * Edits a module type's name and its two library names, with a list of plug-ins to pick the
 * property library from. load() keeps the row in read_, and btOkClick sends its id and version
 * back with the edited texts, so a row changed by another user can be told apart. TPluginChooser
 * fetches the plug-ins once on construction, and chosen() maps the selected list row back to them.
 */
#include "admin/ui/ModuleTypeEditor.h"

#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "db/RowGuard.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListColumns.h"
#include "uikit/TextLimits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ClicksBeforeTheHint = 10;

// The row has no parent until the form layout takes it over in addRow.
QHBoxLayout *withButton(QLineEdit *edit, QPushButton *button) {
    auto *row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

} // namespace

TModuleTypeEditor::TModuleTypeEditor(int typeId, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Свойства типа модуля"));
    edName = new QLineEdit(this);
    edPropertyPlugin = new QLineEdit(this);
    edDataInput = new QLineEdit(this);
    LimitToColumns(dm().pFIBDb, QStringLiteral("MODTYPES"),
                   {{edName, "NAME"}, {edPropertyPlugin, "FNMODPROP"}, {edDataInput, "FNDATAINP"}});
    btChoosePlugin = new QPushButton(QStringLiteral("Выбор"), this);
    btChooseInput = new QPushButton(QStringLiteral("Выбор"), this);
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btChoosePlugin, &QPushButton::clicked, this, &TModuleTypeEditor::btChoosePluginClick);
    connect(btChooseInput, &QPushButton::clicked, this, &TModuleTypeEditor::btChooseInputClick);
    connect(btOk, &QPushButton::clicked, this, &TModuleTypeEditor::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название"), edName);
    form->addRow(QStringLiteral("Библиотека установки допол- нительных свойств модуля"),
                 withButton(edPropertyPlugin, btChoosePlugin));
    form->addRow(QStringLiteral("Библиотека ввода данных (показаний модуля) вручную"),
                 withButton(edDataInput, btChooseInput));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));
    // Comes last because it writes into the line edits.
    load(typeId);
}

void TModuleTypeEditor::load(int typeId) {
    // Starting from an empty row keeps nothing of an earlier one. For a new type only the id is
    // set and the fields are left as they are.
    read_ = ModuleTypeRow{};
    read_.id = typeId;
    if (typeId <= 0)
        return;
    LoadModuleType(dm().pFIBDb, typeId, read_);
    edName->setText(read_.name);
    edPropertyPlugin->setText(read_.propertyPlugin);
    edDataInput->setText(read_.dataInput);
}

void TModuleTypeEditor::btOkClick() {
    // The values follow the order of ModuleTypeRow's members, so reordering those would mix up the
    // texts here. Working on a copy keeps read_ unchanged until the save has succeeded.
    ModuleTypeRow row{read_.id, edName->text(), edPropertyPlugin->text(), edDataInput->text(),
                      read_.version};
    // Blanks alone do not count as a name, but trimming serves only this test: the name is saved
    // as typed.
    if (row.name.trimmed().isEmpty()) {
        edName->setFocus();
        return;
    }
    try {
        SaveModuleType(dm().pFIBDb, row);
        // typeId() answers from read_, and the types list uses it after the dialog closes to
        // select the row.
        read_ = row;
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // For a changed row, load replaces the typed texts and the version, so the next "Ок" is
        // compared with the row as now stored. With another outcome the dialog closes as rejected.
        if (e.outcome() == RowWrite::Changed)
            load(read_.id); // what the other user saved
        else
            reject();
        return;
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи типа модуля!"), e);
        return;
    }
    accept();
}

void TModuleTypeEditor::btChoosePluginClick() {
    TPluginChooser chooser(this);
    // A cancelled or empty choice leaves the name already in the field.
    if (chooser.exec() == QDialog::Accepted && !chooser.chosen().isEmpty())
        edPropertyPlugin->setText(chooser.chosen());
}

void TModuleTypeEditor::btChooseInputClick() {
    // The counter is raised before the test, so clicks 1 to 10 do nothing and the 11th and later
    // ones show the message.
    if (++inputClicks_ > ClicksBeforeTheHint)
        Dialogs::info(QStringLiteral("Пиши ручками, не ленись!"));
}

TPluginChooser::TPluginChooser(QWidget *parent)
    : QDialog(parent), choices_(FindModulePropPlugins()) {
    setWindowTitle(QStringLiteral("Выбор плагина"));
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(
        {QStringLiteral("Имя файла"), QStringLiteral("Имя плагина"), QStringLiteral("Описание")});
    // Uses the window title as its key, so the title has to be set before.
    ListColumns::attach(list, windowTitle());
    // Rows are added in the order of choices_, and chosen() takes a row's position as an index
    // into it; sorting the list would break that link.
    for (const PluginChoice &c : choices_)
        new QTreeWidgetItem(list, {c.fileName, c.name, c.description});
    // Selecting the first row lets the user confirm at once; an empty list is left without a
    // selection.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    QDialogButtonBox *buttons = OkCancelButtons(this);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(560, 320);
}

QString TPluginChooser::chosen() const {
    const int row = list->indexOfTopLevelItem(list->currentItem());
    // Without a current row the index is -1 and the result is empty. The name returned is
    // storedName, which need not equal the file name shown.
    return row >= 0 && row < choices_.size() ? choices_[row].storedName : QString();
}
