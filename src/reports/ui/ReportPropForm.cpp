/*
 * Edits the properties of one report and starts the designer, import and export for it. props_
 * holds the row as last read or written, the widgets hold what the user has typed, and
 * properties() joins the two for a save. Each write returns an outcome: Written replaces props_
 * and tells the owner through saved_, while the others go through refused(). The designer works on
 * the shared frReport() and needs a stored row, so a new report is saved before it opens.
 */
#include "reports/ui/ReportPropForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "base/ProgramFolder.h"
#include "base/SaveFileBox.h"
#include "db/DataMod.h"
#include "params/ui/Params.h"
#include "reports/ReportAdmin.h"
#include "reports/ReportCache.h"
#include "reports/ReportHost.h"
#include "reports/ReportListChanged.h"
#include "reports/ReportStorage.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/ReportFile.h"
#include "uikit/FolderSetting.h"
#include "uikit/TextLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TReportPropForm::TReportPropForm(int idrep, QString iniPath, std::function<void(int)> saved,
                                 QWidget *parent)
    : QDialog(parent), edName(new QLineEdit), frParams(new TParamsFrame), edExtraDb(new QLineEdit),
      btOk(new QPushButton("Ок")), btCancel(new QPushButton("Отмена")),
      btDesigner(new QPushButton("Дизайнер")), btImport(new QPushButton("Импорт")),
      btExport(new QPushButton("Экспорт")), iniPath_(std::move(iniPath)), saved_(std::move(saved)) {
    setWindowTitle(QStringLiteral("Свойства модуля"));
    setSizeGripEnabled(true);
    resize(620, 460);
    LimitToColumns(dm().pFIBDb, QStringLiteral("REPORTS"),
                   {{edName, "NAME"}, {edExtraDb, "EXTRADB"}});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название"), edName);
    form->addRow(QStringLiteral("Параметры"), frParams);
    form->addRow(QStringLiteral("Дополнительные базы данных"), edExtraDb);
    form->addRow(QString(), new QLabel(QStringLiteral("Допускается указание нескольких алиасов "
                                                      "доп.баз данных через запятую")));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btDesigner);
    buttons->addWidget(btImport);
    buttons->addWidget(btExport);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, [this] { SaveReportProperties(true); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btDesigner, &QPushButton::clicked, this, &TReportPropForm::DesignReport);
    connect(btImport, &QPushButton::clicked, this, &TReportPropForm::importClicked);
    connect(btExport, &QPushButton::clicked, this, &TReportPropForm::exportClicked);

    // The number is set before the read: if the read throws, props_ keeps this IDREP and its other
    // fields stay at their defaults. With idrep 0 nothing is read and the form stands for a new
    // report.
    props_.idrep = idrep;
    if (idrep != 0) {
        try {
            props_ = ReadReportPropertiesOf(idrep);
        } catch (const Error &e) {
            LogError(e.text());
            Dialogs::error(QStringLiteral("Ошибка запроса свойств отчета!"));
        }
    }
    showProperties();
}

void TReportPropForm::showProperties() {
    edName->setText(props_.name);
    edExtraDb->setText(props_.extraDb);
    frParams->setParamList(props_.paramList);
}

// The IDREP and the version have no widget, so they come from props_, that is from the last read
// or write. The values are given by position and must follow the field order of ReportProperties.
ReportProperties TReportPropForm::properties() const {
    return {props_.idrep, edName->text(), edExtraDb->text(), frParams->paramList(), props_.version};
}

// For Changed, props already carries the row as it is now; taking it over with its version
// replaces what the user typed, and the next save starts from that row. Other outcomes leave the
// form open as it is. The constant false lets the callers end with a single return.
bool TReportPropForm::refused(RowWrite outcome, const ReportProperties &props) {
    if (outcome == RowWrite::Changed) {
        props_ = props;
        showProperties();
    } else if (outcome == RowWrite::Gone) {
        // 0 stands in for the IDREP, since there is no row left to select.
        if (saved_)
            saved_(0);
        reject();
    }
    return false;
}

bool TReportPropForm::SaveReportProperties(bool byButton) {
    ReportProperties props = properties();
    // Taken before the store, which puts the new IDREP into props; afterwards a new report could
    // not be told from an old one.
    const bool isNew = props.idrep == 0;
    const RowWrite outcome = StoreReportProperties(props);
    // Copied back even when the save was refused, so the fields show the values the store worked
    // with.
    edName->setText(props.name);
    edExtraDb->setText(props.extraDb);
    if (outcome != RowWrite::Written) {
        if (props.name.isEmpty())
            edName->setFocus();
        return refused(outcome, props);
    }
    // From here on the form stands for the stored row: with the IDREP in props_, a second save
    // updates the row instead of adding another report.
    props_ = props;
    if (isNew)
        letCreatorSee(props_.idrep);
    // Comes after the grant, so that a listener reading the user's report list again already finds
    // a new report in it.
    ReportListChanged();
    if (saved_)
        saved_(props_.idrep);
    if (byButton)
        accept();
    return true;
}

// The report is already stored at this point, so a failed grant does not undo the save. An
// exception and a plain false end the same way, with the message on how the report gets into the
// tree.
void TReportPropForm::letCreatorSee(int idrep) {
    bool granted = false;
    try {
        granted = GrantReportToCurrentUser(idrep);
    } catch (const Error &e) {
        LogError(e.text());
    }
    if (!granted)
        Dialogs::info(QStringLiteral("Отчет сохранен. В дереве отчетов он появится после того, как "
                                     "его назначат пользователю в окне \"Пользователи\"."));
}

// Runs in a fixed order: store a new report, remember the stored definition, load it into the
// shared report, connect the extra databases, run the designer. Declining the question or a
// refused save stops before anything is loaded. The save is made with byButton false, because
// accept() would close the form under the designer.
void TReportPropForm::DesignReport() {
    bool isNew = false;
    if (props_.idrep == 0) {
        if (!AskOkCancel(
                QStringLiteral("Перед вызовом дизайнера необходимо сохранить параметры отчета в"
                               "базе данных. Сохранить параметры отчета?")) ||
            !SaveReportProperties(false))
            return;
        isNew = true;
    }
    report::Report &r = frReport();
    try {
        // Read before LoadReport on purpose. If another user stores a design between the two
        // reads, the later save meets a conflict; in the reverse order it would overwrite that
        // design unseen.
        designedFrom_ = isNew ? QVariant() : StoredDefinition(props_.idrep);
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка загрузки отчета!"), e);
        return;
    }
    // A report saved a moment ago has no definition yet: the designer starts empty.
    if (isNew || !LoadReport(props_.idrep))
        r.setDefinition({});
    // Set after loading, which replaces the whole definition. The title comes from the field, so a
    // name not yet saved is used as well.
    r.definition().title = edName->text();
    Tdm &data = dm();
    if (!edExtraDb->text().trimmed().isEmpty())
        data.ConnectExtraDatabases(edExtraDb->text(), true);
    // The handler puts the edited definition into the shared report first, because both branches
    // of saveDesigned take it from there and not from an argument.
    report::RunReportDesigner(this, r,
                              {edName->text(), ReportCacheFileName(props_.idrep),
                               [this](const report::ReportDefinition &definition, bool saveAs) {
                                   frReport().setDefinition(definition);
                                   return saveDesigned(saveAs);
                               }});
    data.CommitExtraDatabases();
}

// The result tells the designer whether the definition was written; a cancelled file dialog, a
// refused name and an error all give false.
bool TReportPropForm::saveDesigned(bool saveAs) {
    if (!saveAs) {
        try {
            // designedFrom_ is the definition this design is based on. It moves on with each
            // successful save, so a second save in the same designer session does not conflict
            // with the first.
            StoreReportDefinition(props_.idrep, designedFrom_);
            return true;
        } catch (const RowConflict &e) {
            // The design stays in the designer, to be saved to a file or designed again.
            Dialogs::warning(e.text());
            return false;
        } catch (const Error &e) {
            LogError(e.text());
            Dialogs::error(QStringLiteral("Ошибка записи свойств отчета!"), e);
            return false;
        }
    }
    const QString path = AskSaveFileName(QStringLiteral("Экспорт отчета"),
                                         ProgramPath(QStringLiteral("TempFiles/*.frf")),
                                         QStringLiteral("FastReport отчеты (*.frf)"));
    if (path.isEmpty())
        return false;
    // Both names are made absolute and compared without regard to case, so a relative name or one
    // like REPORT.FRF for report.frf is still recognised as the cache file.
    if (QFileInfo(path.trimmed())
            .absoluteFilePath()
            .compare(QFileInfo(ReportCacheFileName(props_.idrep)).absoluteFilePath(),
                     Qt::CaseInsensitive) == 0) {
        Dialogs::error(QStringLiteral("Имя файла экспорта должно быть отличным от имени файла "
                                      "данного отчета в кеше!"));
        return false;
    }
    try {
        report::SaveDefinitionFile(frReport().definition(), path);
        return true;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка экспорта отчета!"), e);
        return false;
    }
}

// The name and extra databases typed in the form go along with the import, trimmed here. After a
// successful import props holds the stored row, which becomes the form's state before the owner is
// told and the form closes.
bool TReportPropForm::importFrom(const QString &fileName) {
    ReportProperties props = properties();
    props.name = props.name.trimmed();
    props.extraDb = props.extraDb.trimmed();
    const RowWrite outcome = ImportReportFile(fileName, props);
    if (outcome != RowWrite::Written)
        return refused(outcome, props);
    props_ = props;
    showProperties();
    if (saved_)
        saved_(props_.idrep);
    accept();
    return true;
}

// Exports what the fields show, including changes that have not been saved.
bool TReportPropForm::exportTo(const QString &base) { return ExportReport(properties(), base); }

void TReportPropForm::importClicked() {
    const QString path =
        FolderSetting(iniPath_, QStringLiteral("Reports"), QStringLiteral("ImportDir"))
            .askOpenFile(QStringLiteral("Импорт"),
                         QStringLiteral("Файлы отчетов (*.fri);;FastReport files (*.frf)"));
    if (!path.isEmpty())
        importFrom(path);
}

void TReportPropForm::exportClicked() {
    const QString path =
        FolderSetting(iniPath_, QStringLiteral("Reports"), QStringLiteral("ExportDir"))
            .askSaveFile(QStringLiteral("Экспорт отчета"), QStringLiteral("*.fri"),
                         QStringLiteral("FastReport отчеты (*.frf)"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // exportTo takes a name without extension. completeBaseName() drops only the last suffix, so
    // Stock.v2.fri becomes Stock.v2 in the same folder.
    exportTo(info.dir().filePath(info.completeBaseName()));
}
