#include "reports/ui/ReportsForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "reports/ReportAdmin.h"
#include "reports/ui/ReportPropForm.h"
#include "uikit/FolderSetting.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TReportsForm::TReportsForm(QString iniPath, QWidget *parent)
    : QDialog(parent), lvReports(new QTreeWidget), btNew(new QPushButton("новый")),
      btDelete(new QPushButton("удалить")), btExportAll(new QPushButton("Экспорт всех")),
      btClose(new QPushButton("Закрыть")), iniPath_(std::move(iniPath)) {
    setWindowTitle(QStringLiteral("Отчеты"));
    setSizeGripEnabled(true);
    resize(680, 440);
    lvReports->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Название"),
                                QStringLiteral("Доп.базы данных"),
                                QStringLiteral("Дата изменения")});
    lvReports->setRootIsDecorated(false);
    lvReports->header()->resizeSection(0, 50);
    lvReports->header()->resizeSection(1, 320);
    lvReports->header()->resizeSection(2, 130);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btNew, btDelete, btExportAll})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvReports, 1);
    layout->addLayout(buttons);
    connect(btNew, &QPushButton::clicked, this, &TReportsForm::newReport);
    connect(btDelete, &QPushButton::clicked, this, &TReportsForm::deleteReport);
    connect(btExportAll, &QPushButton::clicked, this, &TReportsForm::exportAll);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvReports, &QTreeWidget::itemDoubleClicked, this, &TReportsForm::editReport);
    reload(0);
}

void TReportsForm::reload(int selectId) {
    lvReports->clear();
    try {
        for (const ReportListRow &row : ReadReportAdminList()) {
            auto *item = new QTreeWidgetItem(
                lvReports, {QString::number(row.props.idrep), row.props.name, row.props.extraDb,
                            row.updated.toString(QStringLiteral("yyyy.MM.dd - hh:mm:ss"))});
            item->setData(0, Qt::UserRole, row.props.idrep);
            if (row.props.idrep == selectId) {
                lvReports->setCurrentItem(item);
                lvReports->setFocus();
            }
        }
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса списка отчетов!"));
    }
}

int TReportsForm::selectedId() const {
    QTreeWidgetItem *item = lvReports->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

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
    QTreeWidgetItem *item = lvReports->currentItem();
    if (!item)
        return;
    if (Dialogs::instance().message(QStringLiteral("Удалить отчет?"), Dialogs::Kind::Confirmation,
                                    Dialogs::Ok | Dialogs::Cancel) != Dialogs::ResultOk)
        return;
    try {
        DeleteReport(item->data(0, Qt::UserRole).toInt());
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка удаления отчета!"));
        return;
    }
    const int row = lvReports->indexOfTopLevelItem(item);
    delete item;
    const int count = lvReports->topLevelItemCount();
    if (count > 0)
        lvReports->setCurrentItem(lvReports->topLevelItem(std::min(row, count - 1)));
}

void TReportsForm::exportAll() {
    const FolderSetting setting(iniPath_, QStringLiteral("Reports"),
                                QStringLiteral("ExportAllDir"));
    const QString dir = setting.folder();
    const QString path = Dialogs::instance().saveFileName(
        QStringLiteral("Экспорт отчета"),
        dir.isEmpty() ? QStringLiteral("ExportAll") : dir + QStringLiteral("/ExportAll"),
        QStringLiteral("Файлы отчетов (*.fri)"));
    if (path.isEmpty())
        return;
    setting.remember(path);
    QList<ReportProperties> reports;
    try {
        for (int i = 0; i < lvReports->topLevelItemCount(); ++i)
            reports << ReadReportPropertiesOf(
                lvReports->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса свойств отчета!"));
        return;
    }
    ExportAllReports(reports, QFileInfo(path).absolutePath());
}

void ShowReportsForm(QWidget *parent, const QString &iniPath) {
    TReportsForm form(iniPath, parent);
    form.exec();
}
