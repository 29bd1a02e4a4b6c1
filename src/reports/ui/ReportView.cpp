/*
 * Runs the report mode: a tree of the user's reports, a parameter panel and a preview. Selecting a
 * report loads its definition, builds the panel from its parameter list and starts a refresh;
 * RefreshData() then prepares the report with the panel's values and shows it. loadedReport_ names
 * the report whose definition was loaded successfully, and nothing is prepared unless it equals
 * the selected one. revertingSelection_ silences selectionChanged() while the code itself changes
 * the tree.
 */
#include "reports/ui/ReportView.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/StatusText.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/schema/Rights.h"
#include "params/ui/ParamPanelScroll.h"
#include "params/ui/ParamStock.h"
#include "reports/ReportHost.h"
#include "reports/ReportListChanged.h"
#include "reports/ReportStorage.h"
#include "reports/ReportVariables.h"
#include "reports/engine/ui/ReportPreview.h"
#include "session/Session.h"
#include "uikit/ExpandedFolders.h"
#include "uikit/ListColumns.h"
#include "uikit/LongWork.h"
#include "uikit/Refresh.h"
#include "uikit/StateImages.h"
#include "uikit/TreePath.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TReportViewForm::TReportViewForm(QWidget *parent)
    : pnlModeRep(new QWidget(parent)), treeRep(new QTreeWidget), pnlRepPrm(new QWidget),
      frPreview(new report::ReportPreview), splitter_(new QSplitter(Qt::Horizontal)),
      previewStack_(new QStackedWidget), emptyPicture_(new QLabel) {
    pnlModeRep->setObjectName(QStringLiteral("pnlModeRep"));
    pnlModeRep->hide();
    auto *layout = new QHBoxLayout(pnlModeRep);
    layout->setContentsMargins(0, 0, 0, 0);

    treeRep->setObjectName(QStringLiteral("treeRep"));
    treeRep->setHeaderHidden(true);
    treeRep->setMinimumWidth(20);
    ListColumns::attach(treeRep);

    auto *right = new QWidget;
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnlRepPrm->setObjectName(QStringLiteral("pnlRepPrm"));
    pnlRepPrm->setFixedHeight(41);
    pnlRepPrm->hide();
    column->addWidget(ScrollingParamPanel(pnlRepPrm));

    emptyPicture_->setObjectName(QStringLiteral("pnlPicture"));
    emptyPicture_->setAlignment(Qt::AlignCenter);
    emptyPicture_->setPixmap(StateIcon(StateImage::Report).pixmap(96, 96));
    emptyPicture_->setEnabled(false);
    frPreview->setObjectName(QStringLiteral("frPreview"));
    previewStack_->addWidget(emptyPicture_);
    previewStack_->addWidget(frPreview);
    column->addWidget(previewStack_, 1);

    splitter_->addWidget(treeRep);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    // Keeps the width the tree was dragged to; it is the first widget in the splitter, hence value
    // 0.
    QObject::connect(splitter_, &QSplitter::splitterMoved, pnlModeRep,
                     [this] { treeWidth_ = splitter_->sizes().value(0); });
    QObject::connect(treeRep, &QTreeWidget::currentItemChanged, pnlModeRep,
                     [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         selectionChanged(current, previous);
                     });
    addKeys();
    // The listener installed before is kept, and the destructor puts it back.
    previousListener_ = InstallReportListListener([this] { followReportList(); });
    setTreeWidth(treeWidth_);
}

void TReportViewForm::addKeys() {
    // Anywhere in the mode: the tree, the parameter panel or the preview.
    const auto key = [this](QKeySequence sequence, auto run) {
        auto *shortcut = new QShortcut(sequence, pnlModeRep);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, pnlModeRep, run);
    };
    key(QKeySequence(Qt::Key_F5), [] { StartRefresh(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintCurrent(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        if (!frPreview->isEmpty())
            frPreview->focusFind();
    });
}

// The installed listener holds this pointer, so it has to be replaced before the object goes.
TReportViewForm::~TReportViewForm() { InstallReportListListener(std::move(previousListener_)); }

void TReportViewForm::setTreeWidth(int width) {
    treeWidth_ = width;
    // The right side gets at least 1, because the splitter can be narrower than the wanted tree
    // width: with 100 in all and a width of 200 the difference would be -100.
    splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}

// Returns whether the user has at least one report. The right to write files is set anew for each
// login and withdrawn in OnLogout().
bool TReportViewForm::OnLogin() {
    const bool any = fillTree();
    frPreview->setFileWritesAllowed(HasRight(Right::ExportReport));
    return any;
}

void TReportViewForm::followReportList() {
    if (treeRep->topLevelItemCount() == 0)
        return; // nobody logged in
    // Read before fillTree(), which deletes the items and with them the selection. The new items
    // are then searched by IDREP; the root has none and reads as 0, so it cannot match.
    const int selected = selectedReport();
    showButton(fillTree());
    if (selected == 0)
        return;
    for (QTreeWidgetItemIterator it(treeRep); *it; ++it)
        if ((*it)->data(0, TreeItemRefRole).toInt() == selected) {
            // The same report stays selected with what it shows.
            revertingSelection_ = true;
            treeRep->setCurrentItem(*it);
            revertingSelection_ = false;
            return;
        }
    // Deleted, or taken from the user.
    clearPreview();
    pnlRepPrm->hide();
    // With 0 here RefreshData() clears the preview instead of preparing a report the user no
    // longer has.
    loadedReport_ = 0;
}

// Rebuilds the tree from the reports assigned to the current user and returns whether there are
// any. The open folders are remembered before the items are deleted and restored once the new ones
// stand.
bool TReportViewForm::fillTree() {
    expandedFolders_.remember(treeRep);
    // Clearing changes the current item; without the flag selectionChanged() would empty the
    // preview, which followReportList() wants to keep.
    revertingSelection_ = true;
    treeRep->clear();
    revertingSelection_ = false;
    auto *root = new QTreeWidgetItem(treeRep, {QStringLiteral("Отчеты")});
    try {
        ReadQuery(dm().Query,
                  QStringLiteral("SELECT R.IDREP, R.NAME FROM REPORTS R, USERREP U "
                                 "WHERE R.IDREP=U.IDREP AND U.IDUSER=%1")
                      .arg(session().CurrentUserId),
                  [&](fb::Statement &q) {
                      // The name is used as a path, and the leaf at its end carries the IDREP that
                      // selection works with.
                      QTreeWidgetItem *leaf = AddTreePath(treeRep, root, q.value(1).toString());
                      leaf->setData(0, TreeItemRefRole, q.value(0).toInt());
                      leaf->setIcon(0, StateIcon(StateImage::Report));
                  });
    } catch (const Error &e) {
        LogError(e.text());
        // Drops the rows read before the failure, so that no partial list is shown and the result
        // is false. takeChildren() hands over the items, which must then be deleted here.
        qDeleteAll(root->takeChildren());
        Dialogs::error(QStringLiteral("Ошибка запроса списка отчетов!"));
    }
    root->setExpanded(true);
    treeRep->sortItems(0, Qt::AscendingOrder);
    expandedFolders_.restore(treeRep);
    return root->childCount() > 0;
}

void TReportViewForm::OnLogout() {
    // The states are read from the panel, so they are saved before the next call rebuilds it for
    // report 0.
    SaveParamStates(pnlRepPrm);
    BuildParamPanel(pnlRepPrm, 0, QString());
    pnlRepPrm->hide();
    expandedFolders_.remember(treeRep);
    revertingSelection_ = true;
    treeRep->clear();
    revertingSelection_ = false;
    clearPreview();
    frPreview->setFileWritesAllowed(false);
}

// Gives 0 without a current item and for an item without an IDREP, such as the root; the callers
// take 0 as no report.
int TReportViewForm::selectedReport() const {
    const QTreeWidgetItem *item = treeRep->currentItem();
    return item ? item->data(0, TreeItemRefRole).toInt() : 0;
}

void TReportViewForm::clearPreview() {
    frPreview->clear();
    showPreview(false);
}

void TReportViewForm::showPreview(bool shown) {
    // The cast gives both branches one pointer type; the preview and the label have no common one
    // of their own for the conditional.
    previewStack_->setCurrentWidget(shown ? static_cast<QWidget *>(frPreview) : emptyPicture_);
}

// Handles a new current item in the tree: empties the preview, loads the report and starts its
// refresh. An item without an IDREP only hides the panel; loadedReport_ may then keep its old
// value, because RefreshData() checks the selection first.
void TReportViewForm::selectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous) {
    if (revertingSelection_)
        return;
    if (RefreshInProgress()) {
        // No other report while one is being prepared.
        revertingSelection_ = true;
        // Going back to the previous item raises the same signal again; the flag ends that second
        // call at the top.
        treeRep->setCurrentItem(previous);
        revertingSelection_ = false;
        return;
    }
    clearPreview();
    const int idrep = current ? current->data(0, TreeItemRefRole).toInt() : 0;
    if (idrep == 0) {
        pnlRepPrm->hide();
        return;
    }
    SetStatusText(QStringLiteral("Загрузка отчета..."));
    pnlRepPrm->show();
    // Reset before loading, so that a failed load cannot leave the number of the earlier report
    // behind.
    loadedReport_ = 0;
    // LoadReport hands the parameter list to the callback, which builds the panel; the refresh
    // started below needs it to collect the values.
    const bool loaded = LoadReport(
        idrep, [this](int id, const QString &list) { BuildParamPanel(pnlRepPrm, id, list); });
    if (!loaded) {
        pnlRepPrm->hide();
        return;
    }
    loadedReport_ = idrep;
    StartRefresh();
}

void TReportViewForm::RefreshData() {
    if (!pnlModeRep->isVisible())
        return;
    // The two numbers differ after a failed load: with report 7 selected and loadedReport_ at 0,
    // the shared report does not hold 7, so the preview is cleared and nothing is prepared.
    if (selectedReport() == 0 || selectedReport() != loadedReport_) {
        clearPreview();
        return;
    }
    report::Report &r = frReport();
    LongWork work(QStringLiteral("Формирование отчета..."), pnlModeRep);
    // The progress callback reports the counts and returns whether to go on; a stop comes out of
    // prepare() as PrepareCancelled.
    r.setProgress([&work](const report::PrepareCounts &done) {
        return work.keepGoing(
            QStringLiteral("Прочитано строк: %1, страниц: %2").arg(done.rows).arg(done.pages));
    });
    // The callback refers to the local work object, while the shared report lives on. Declared
    // after work, this guard runs before work is destroyed, on exceptions too.
    const auto detach = qScopeGuard([&r] { r.setProgress({}); });
    try {
        SetStatusText(QStringLiteral("Формирование отчета..."));
        ApplyParameters(r, CollectParamValues(pnlRepPrm));
        // The preview is given the report only once prepare() has returned, so after a cancel or
        // an error it still holds the previous one.
        frPreview->setReport(r.prepare());
        showPreview(true);
        dm().CommitExtraDatabases();
        SetStatusText(QStringLiteral("Ок"));
    } catch (const report::PrepareCancelled &) {
        // The preview keeps what it showed; the reads of the stopped prepare are rolled back.
        dm().CommitExtraDatabases();
        SetStatusText(QStringLiteral("Формирование отчета отменено"));
    } catch (const Error &e) {
        // Errors go to the log and the status line without a dialog.
        LogError(e.text());
        SetStatusText(QStringLiteral("Ошибка формирования отчета!"));
    }
}

// Prints the report as already prepared, without a refresh. Does nothing while another mode is
// shown or the preview is empty.
void TReportViewForm::PrintCurrent() {
    if (pnlModeRep->isVisible() && !frPreview->isEmpty())
        frPreview->print();
}

// Works under the same conditions as printing and also takes the prepared report as shown.
void TReportViewForm::ExportCurrent() {
    if (pnlModeRep->isVisible() && !frPreview->isEmpty())
        frPreview->exportReport();
}
