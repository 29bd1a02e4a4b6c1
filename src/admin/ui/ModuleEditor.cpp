/*
 * Edits the properties of one module on three pages and saves them. record_ carries the values:
 * LoadModule fills it, showRecord spreads it over the widgets, and takeRecord gathers it back
 * before SaveModule. The type chosen in cbType decides which property plug-in is held in plugin_,
 * and that plug-in takes part in the save. The pages must exist and the combo boxes be filled
 * before showRecord runs, because it selects among entries already present.
 */
#include "admin/ui/ModuleEditor.h"

#include "admin/ExtendedProperties.h"
#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "session/Session.h"
#include "uikit/DialogButtons.h"
#include "uikit/GuardedSave.h"
#include "uikit/InfoDlg.h"
#include "uikit/TextLimits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *field(QWidget *parent, const char *hint = nullptr) {
    auto *edit = new QLineEdit(parent);
    if (hint)
        edit->setToolTip(QString::fromUtf8(hint));
    return edit;
}

void fillChoices(QComboBox *box, const QList<IdName> &items) {
    // The id goes in as item data, which selectById searches and takeRecord reads back.
    for (const IdName &item : items)
        box->addItem(item.name, item.id);
}

// Selects the entry with this id and leaves the box empty if id is null or not in the list. Ids
// are compared as integers, so variants of different numeric types still match. Entries with null
// data are skipped because toInt() would turn them into 0 and match an id of 0.
void selectById(QComboBox *box, const QVariant &id) {
    box->setCurrentIndex(-1);
    if (id.isNull())
        return;
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemData(i).isNull() && box->itemData(i).toInt() == id.toInt()) {
            box->setCurrentIndex(i);
            return;
        }
}

} // namespace

TModuleEditor::TModuleEditor(int moduleId, QWidget *parent)
    : QDialog(parent), hasIdleTable_(session().HasIdleTable) {
    setWindowTitle(QStringLiteral("Свойства модуля"));
    tabs = new QTabWidget(this);
    // The page functions also create the widgets that the rest of the constructor works on, so
    // they have to run first.
    tabs->addTab(mainPage(), QStringLiteral("Основные"));
    tabs->addTab(outputPage(), QStringLiteral("Расчет прозводительности"));
    tabs->addTab(extraPage(), QStringLiteral("Дополнительные"));
    btOk = new QPushButton(QStringLiteral("Ок"), this);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btOk, &QPushButton::clicked, this, &TModuleEditor::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(ButtonsAtRight({btOk, btCancel}));

    LimitToColumns(dm().pFIBDb, QStringLiteral("MODULES"),
                   {{edDescr, "DESCR"}, {edName, "NAME"}, {edServer, "SVRNAME"}, {edDime, "DIME"}});
    fillChoices(cbType, LoadModuleTypeChoices(dm().pFIBDb));
    fillChoices(cbSchedule, LoadScheduleChoices(dm().pFIBDb));
    // Label and field go together, and the same flag is passed on to loading and saving, so all of
    // them agree on whether idle time is handled.
    lbTimeIdle->setVisible(hasIdleTable_);
    edTimeIdle->setVisible(hasIdleTable_);
    // A negative id leaves record_ as constructed, which gives the starting values of a new
    // module.
    if (moduleId >= 0)
        LoadModule(dm().pFIBDb, moduleId, hasIdleTable_, record_);
    showRecord();
    // Connected only after showRecord, so filling the box does not load plug-ins along the way;
    // the direct call then handles the type once.
    connect(cbType, &QComboBox::currentIndexChanged, this, &TModuleEditor::typeChanged);
    typeChanged();
    plugin_.initialized = false;
    resize(560, sizeHint().height());
}

QWidget *TModuleEditor::mainPage() {
    // The page starts without a parent; addTab takes ownership of it, as it does for the other two
    // pages.
    auto *page = new QWidget;
    cbType = new QComboBox(page);
    cbSchedule = new QComboBox(page);
    edDescr = field(page, "Название устройства для отчетов");
    edName = field(page, "Имя в OPC сервере");
    edServer = field(page, "Кодовое имя для связи с программой весового учета");
    chEnabled = new QCheckBox(QStringLiteral("Включен"), page);
    edWmul = field(page);
    // The label is kept in a member, unlike the other captions, so that it can be hidden along
    // with its field.
    lbTimeIdle = new QLabel(QStringLiteral("Архивация простоев, сек"), page);
    edTimeIdle = field(page);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Тип модуля"), cbType);
    form->addRow(QStringLiteral("Смены"), cbSchedule);
    form->addRow(QStringLiteral("Название"), edDescr);
    form->addRow(QStringLiteral("Имя модуля"), edName);
    form->addRow(QStringLiteral("Имя сервера архивации"), edServer);
    form->addRow(QString(), chEnabled);
    form->addRow(QStringLiteral("Множитель WMUL"), edWmul);
    form->addRow(lbTimeIdle, edTimeIdle);
    return page;
}

QWidget *TModuleEditor::outputPage() {
    auto *page = new QWidget;
    edArcValSize = field(page);
    edArcOutSize = field(page);
    edArcOutPer = field(page);
    edArcOutTime = field(page);
    chOutput = new QCheckBox(
        QStringLiteral(
            "Брать значение производительности из тега Output, если данный тег существует"),
        page);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Размер циклического архива показаний"), edArcValSize);
    form->addRow(QStringLiteral("Размер циклического архива производительности"), edArcOutSize);
    form->addRow(QStringLiteral("Периодичность записи в архив производительности, с"), edArcOutPer);
    form->addRow(QStringLiteral("Интервал расчета производительности, с"), edArcOutTime);
    form->addRow(chOutput);
    return page;
}

QWidget *TModuleEditor::extraPage() {
    auto *page = new QWidget;
    edDime = field(page, "Единица измерения");
    edWnorm = field(page, "Некоторое значение, которое можно принять за 100%");
    auto *statuses = new QHBoxLayout;
    for (int i = 0; i < ModuleStatusBits; ++i) {
        // Captions count from 1 and bits from 0, so the box for bit 0 reads STATUS1.
        chStatus[i] = new QCheckBox(QStringLiteral("STATUS%1").arg(i + 1), page);
        statuses->addWidget(chStatus[i]);
    }
    statuses->addStretch();
    btExtra = new QPushButton(QStringLiteral("Дополнительно..."), page);
    connect(btExtra, &QPushButton::clicked, this, &TModuleEditor::btExtraClick);
    auto *note =
        new QLabel(QStringLiteral("Внимание! Настройки расчета производительности и значение WMUL "
                                  "не действительны в окне плагина."),
                   page);
    note->setWordWrap(true);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Размерность"), edDime);
    form->addRow(QStringLiteral("Нормальное значение"), edWnorm);
    form->addRow(new QLabel(QStringLiteral("Отключение архивации состояния:"), page));
    form->addRow(statuses);
    form->addRow(btExtra);
    form->addRow(note);
    return page;
}

void TModuleEditor::showRecord() {
    const ModuleRecord &r = record_;
    selectById(cbType, r.typeId);
    selectById(cbSchedule, r.scheduleId);
    edDescr->setText(r.descr);
    edName->setText(r.name);
    edServer->setText(r.server);
    chEnabled->setChecked(r.enabled);
    edWmul->setText(r.wmul);
    edTimeIdle->setText(r.timeIdle);
    edArcValSize->setText(r.arcValSize);
    edArcOutSize->setText(r.arcOutSize);
    edArcOutPer->setText(r.arcOutPer);
    edArcOutTime->setText(r.arcOutTime);
    chOutput->setChecked(r.outputFromTag);
    edDime->setText(r.dime);
    edWnorm->setText(r.wnorm);
    // A set bit checks its box: with statusOff 1 only STATUS1 is checked.
    for (int i = 0; i < ModuleStatusBits; ++i)
        chStatus[i]->setChecked(r.statusOff & (1 << i));
}

// Copies the widgets into record_, the reverse of showRecord. The id has no widget and keeps its
// value. Numbers are taken over as typed text, and no check is made here.
void TModuleEditor::takeRecord() {
    ModuleRecord &r = record_;
    // An empty box becomes a null id, which showRecord would show as an empty box again.
    r.typeId = cbType->currentIndex() < 0 ? QVariant() : cbType->currentData();
    r.scheduleId = cbSchedule->currentIndex() < 0 ? QVariant() : cbSchedule->currentData();
    r.descr = edDescr->text();
    r.name = edName->text();
    r.server = edServer->text();
    r.enabled = chEnabled->isChecked();
    r.wmul = edWmul->text();
    r.timeIdle = edTimeIdle->text();
    r.arcValSize = edArcValSize->text();
    r.arcOutSize = edArcOutSize->text();
    r.arcOutPer = edArcOutPer->text();
    r.arcOutTime = edArcOutTime->text();
    r.outputFromTag = chOutput->isChecked();
    r.dime = edDime->text();
    r.wnorm = edWnorm->text();
    // The loop only adds bits, so without this reset a box the user has cleared would keep its old
    // bit. Box i adds 1 << i, for example 4 for i = 2.
    r.statusOff = 0;
    for (int i = 0; i < ModuleStatusBits; ++i)
        if (chStatus[i]->isChecked())
            r.statusOff |= 1 << i;
}

// A type without a plug-in of its own leaves none loaded.
void TModuleEditor::typeChanged() {
    const QVariant id = cbType->currentIndex() < 0 ? QVariant() : cbType->currentData();
    // Without a chosen type the name stays empty and the database is not asked.
    const QString file = id.isNull() ? QString() : ModuleTypePluginName(dm().pFIBDb, id.toInt());
    if (file.isEmpty())
        plugin_.unload();
    else
        plugin_.load(PluginLibraryPath(file));
    // Asks the plug-in rather than the file name, so the button is also off when a library was
    // named but did not load.
    btExtra->setEnabled(plugin_.isLoaded());
}

// Only the stored id is handed over. Entries on the pages that have not been saved are not
// collected first.
void TModuleEditor::btExtraClick() { ShowExtendedProperties(plugin_, dm().pFIBDb, record_.id); }

void TModuleEditor::btOkClick() {
    takeRecord();
    // A non-empty text is the reason not to save; it is shown and the dialog stays open with the
    // entries as typed.
    const QString problem = PrepareModuleForSave(record_);
    if (!problem.isEmpty()) {
        ShowInfoMessage(problem);
        return;
    }
    // The save's outcome goes to FinishGuardedSave together with a way to reload, which overwrites
    // the user's entries with the stored values.
    FinishGuardedSave(this, SaveModule(dm().pFIBDb, record_, &plugin_, hasIdleTable_), [this] {
        LoadModule(dm().pFIBDb, record_.id, hasIdleTable_, record_);
        // cbType is connected by now, so selecting the reloaded type also runs typeChanged and the
        // plug-in follows it.
        showRecord();
    });
}
