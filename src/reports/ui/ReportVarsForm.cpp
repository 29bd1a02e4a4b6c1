/*
 * Edits the REPORTVARS table in a grid on top of a DataSet, one row at a time. An edited row is
 * written by the apply action, by moving to another row or by closing the window. The grid and the
 * set each have a current row, and the handlers keep them on the same one. Closing runs through
 * done(), which posts, closes the set and reloads the variables in that order.
 */
#include "reports/ui/ReportVarsForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "db/RowGuard.h"
#include "reports/ReportVars.h"
#include "uikit/DataGridDelegates.h"
#include "uikit/GridEditors.h"
#include "uikit/GridSortMarkers.h"
#include "uikit/ListColumns.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// REPORTVARS has no key: a row is found by the values it had before the edit.
void defineSet(DataSet &set) {
    set.setSelectSql(QStringLiteral("SELECT VARNAME, VARVALUE FROM REPORTVARS\n"));
    set.setInsertSql(
        QStringLiteral("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES (:VARNAME, :VARVALUE)"));
    // IS NOT DISTINCT FROM also matches NULL with NULL, where a plain = would find no row. ROWS 1
    // limits the change to one of several equal rows: with two rows A/1, editing one leaves the
    // other as it was.
    set.setUpdateSql(QStringLiteral(
        "UPDATE REPORTVARS SET VARNAME=:VARNAME, VARVALUE=:VARVALUE WHERE VARNAME IS NOT "
        "DISTINCT FROM :OLD_VARNAME AND VARVALUE IS NOT DISTINCT FROM :OLD_VARVALUE ROWS 1"));
    // The same search as in the update: of two equal rows A/1, one is deleted and one stays.
    set.setDeleteSql(QStringLiteral(
        "DELETE FROM REPORTVARS WHERE VARNAME IS NOT DISTINCT FROM :OLD_VARNAME AND VARVALUE IS "
        "NOT DISTINCT FROM :OLD_VARVALUE ROWS 1"));
}

const QString kWriteError = QStringLiteral("Ошибка записи глобальных переменных отчетов!");

// The button takes its text and enabled state from the action, so updateActions() needs to change
// only the action.
QToolButton *toolButton(QAction *action) {
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TwndReportVarsForm::TwndReportVarsForm(QWidget *parent)
    : QDialog(parent, Qt::Tool), grid(new QTableView), acAdd(new QAction("Добавить", this)),
      acDelete(new QAction("Удалить", this)), acApply(new QAction("Применить", this)),
      acRefresh(new QAction("Обновить", this)), set_(std::make_unique<DataSet>(dm().pFIBDb)) {
    setWindowTitle(QStringLiteral("Переменные отчетов"));
    setSizeGripEnabled(true);
    resize(460, 360);
    defineSet(*set_);
    model_ = new DataSetModel(
        *set_, {{"VARNAME", "Название", true, {}}, {"VARVALUE", "Значение", true, {}}}, this);
    grid->setModel(model_);
    grid->setItemDelegate(new DataGridDelegate(*model_, grid));
    ListColumns::attach(grid, QStringLiteral("Переменные отчетов"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionsClickable(true);

    auto *tools = new QHBoxLayout;
    for (QAction *a : {acAdd, acDelete, acApply, acRefresh})
        tools->addWidget(toolButton(a));
    tools->addStretch();
    auto *note = new QLabel(
        QStringLiteral("Строковые значения необходимо указывать в 'одинарных кавычках'"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(acAdd, &QAction::triggered, this, [this] {
        // The set makes the new row current and the grid follows it. The row handler below then
        // sees equal rows and does nothing.
        set_->append();
        grid->setCurrentIndex(model_->index(set_->currentRow(), 0));
        grid->setFocus();
    });
    connect(acDelete, &QAction::triggered, this, [this] {
        if (set_->currentRow() < 0)
            return;
        try {
            set_->remove();
        } catch (const RowConflict &e) {
            Dialogs::warning(e.text());
        } catch (const Error &e) {
            LogError(e.text());
            ShowReferenceError();
        }
    });
    connect(acApply, &QAction::triggered, this, &TwndReportVarsForm::post);
    connect(acRefresh, &QAction::triggered, this, [this] {
        // Closing and opening runs the select again, which brings in rows changed by others.
        set_->close();
        set_->open();
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An equal row means that the grid is only following the set; passing it on would
                // move the set for nothing. The index is invalid when the grid has no current row,
                // for example when it is empty.
                if (!current.isValid() || current.row() == set_->currentRow())
                    return;
                try {
                    // Leaving an edited row can write it, so a refusal by the database arrives
                    // here and is shown as a write error.
                    set_->setCurrentRow(current.row());
                } catch (const Error &e) {
                    Dialogs::error(kWriteError, e);
                }
            });
    EnableGridSortMarkers(grid, *model_);
    connect(set_.get(), &DataSet::stateChanged, this, &TwndReportVarsForm::updateActions);
    // Opened once the model and the handlers are in place. The call after it sets the apply
    // action's first state, whether or not opening signalled a change.
    set_->open();
    updateActions();
}

TwndReportVarsForm::~TwndReportVarsForm() = default;

void TwndReportVarsForm::updateActions() { acApply->setEnabled(set_->isEditing()); }

// The open cell editor is committed first: its text is not in the set before that, and isEditing()
// could say there is nothing to write. With no row in edit the result is true, so closing can go
// on.
bool TwndReportVarsForm::post() {
    CommitOpenEditor(grid);
    if (!set_->isEditing())
        return true;
    try {
        set_->post();
    } catch (const Error &e) {
        Dialogs::error(kWriteError, e);
        return false;
    }
    return true;
}

// QDialog leads accept, reject and the window's close button here, so each way out posts the edit.
// Returning before QDialog::done keeps the window open after a refusal. The variables are reloaded
// after the post, so they include the last edit.
void TwndReportVarsForm::done(int result) {
    if (!post())
        return;
    set_->close();
    LoadReportVars(dm());
    QDialog::done(result);
}

void ShowReportVarsForm(QWidget *parent) {
    TwndReportVarsForm form(parent);
    form.exec();
}
