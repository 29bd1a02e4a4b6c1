/*
 * Drives the modal list of reports. A refill goes through reload(), which reads the rows and takes
 * the key to select. Key 0 means no report: selectedId() returns it when nothing is selected,
 * editReport() then does nothing, and openEditor(0) starts a new one.
 */
#include "reports/ui/ReportsForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "reports/ReportAdmin.h"
#include "reports/ReportListChanged.h"
#include "reports/ui/ReportPropForm.h"

#include <QFileInfo>

TReportsForm::TReportsForm(QString iniPath, QWidget *parent)
    : TItemListForm(QStringLiteral("Отчеты"), {680, 440}, parent), iniPath_(std::move(iniPath)) {
    connectActions([this] { newReport(); }, [this] { editReport(); }, [this] { deleteReport(); },
                   [this] { exportAll(); });
    reload(0);
}

void TReportsForm::reload(int selectId) {
    showRows(
        [] {
            QList<Row> rows;
            for (const ReportListRow &row : ReadReportAdminList())
                rows.append({row.props.idrep, row.props.name, row.props.extraDb, row.updated,
                             row.props.version});
            return rows;
        },
        QStringLiteral("Ошибка запроса списка отчетов!"), selectId);
}

int TReportsForm::selectedId() const { return currentId().value_or(0); }

// The editor passes the key it saved to the callback, so a report begun with key 0 is selected
// under its real key after the list is reread.
void TReportsForm::openEditor(int idrep) {
    TReportPropForm editor(
        idrep, iniPath_, [this](int saved) { reload(saved); }, this);
    editor.exec();
}

void TReportsForm::newReport() { openEditor(0); }

void TReportsForm::editReport() {
    if (selectedId() != 0)
        openEditor(selectedId());
}

void TReportsForm::deleteReport() {
    deleteCurrent(
        QStringLiteral("Удалить отчет?"),
        [](int idrep, const QVariant &version) { DeleteReport(idrep, version); },
        QStringLiteral("Ошибка удаления отчета!"), [this] { reload(selectedId()); });
    // Runs whatever deleteCurrent did, so a listener must accept a notice with no change behind
    // it.
    ReportListChanged();
}

void TReportsForm::exportAll() {
    const QString path =
        askExportAllPath(iniPath_, QStringLiteral("Reports"), QStringLiteral("Экспорт отчета"),
                         QStringLiteral("Файлы отчетов (*.fri)"));
    if (path.isEmpty())
        return;
    // The properties are collected before the export starts, so a failed read ends here with no
    // file written.
    QList<ReportProperties> reports;
    try {
        for (const int idrep : listedIds())
            reports << ReadReportPropertiesOf(idrep);
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса свойств отчета!"));
        return;
    }
    // Only the folder of the chosen path counts: /a/b/x.fri exports into /a/b.
    const QString folder = QFileInfo(path).absolutePath();
    int files = 0;
    ExportAllReports(reports, folder, &files);
    tellExportAll(folder, files);
}

void ShowReportsForm(QWidget *parent, const QString &iniPath) {
    TReportsForm form(iniPath, parent);
    form.exec();
}
