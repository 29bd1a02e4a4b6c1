/*
 * Shows a dictionary's data set in an editable grid and, for the groups, a second grid with their
 * members below it. TDictionaryGrid turns toolbar actions and grid selection into calls on the
 * shared DataSet and follows that set's signals back, so the current row and the edit state live
 * in the set, not in the grid. TDictionaryForm opens the sets before it builds the grids over
 * them. Leaving the window goes through done(), which commits open cell editors, then closes the
 * sets and keeps the window open if that fails.
 */
#include "admin/ui/DictionaryForm.h"

#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "db/DataSet.h"
#include "db/DataSetReopen.h"
#include "db/RowGuard.h"
#include "uikit/DataGridDelegates.h"
#include "uikit/GridEditors.h"
#include "uikit/GridSortMarkers.h"
#include "uikit/ListColumns.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TDictionaryGrid::TDictionaryGrid(const DictionarySpec &spec, DataSetModel *gridModel,
                                 bool withClose, QWidget *parent)
    : QWidget(parent), spec_(spec) {
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acAdd = toolBar->addAction(QStringLiteral("Добавить"));
    acDelete = toolBar->addAction(QStringLiteral("Удалить"));
    acApply = toolBar->addAction(QStringLiteral("Применить"));
    acRefresh = toolBar->addAction(QStringLiteral("Обновить"));
    if (withClose)
        acClose = toolBar->addAction(QStringLiteral("Закрыть"));
    acAdd->setVisible(spec.addDelete);
    acDelete->setVisible(spec.addDelete);

    // A model passed in is used as it is, otherwise a plain one is built over the set. Either way
    // setParent makes this widget its owner, so the caller must not delete it.
    model = gridModel ? gridModel : new DataSetModel(*spec.set, spec.columns, this);
    model->setParent(this);
    grid = new QTableView(this);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setItemDelegate(new DataGridDelegate(*model, grid));
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(grid);
    ListColumns::attach(grid, spec.caption + QLatin1Char('.') + spec.keyField);

    connect(acAdd, &QAction::triggered, this, [this] {
        // Tests the same conditions as updateActions, so nothing is appended even if the button's
        // state lags behind the set.
        if (!spec_.set->canInsert() || (blockedBy_ && blockedBy_->isEditing()))
            return;
        try {
            spec_.set->append();
        } catch (const Error &e) {
            Dialogs::error(kDictionaryWriteError, e);
        }
        grid->setFocus();
    });
    connect(acDelete, &QAction::triggered, this, [this] {
        // blockedBy_ is null in a grid without a master, which may then delete at any time its set
        // allows.
        if (!blockedBy_ || !blockedBy_->isEditing())
            DeleteDictionaryRow(*spec_.set);
    });
    connect(acApply, &QAction::triggered, this, &TDictionaryGrid::apply);
    connect(acRefresh, &QAction::triggered, this, [this] { refresh({spec_.set}); });
    EnableGridSortMarkers(grid, *model);
    // setModel installs a new selection model, so this connection has to come after it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Equal rows end the round trip: when followCurrentRow moves the grid to the set's
                // row, this slot runs again and has nothing left to do.
                if (!current.isValid() || current.row() == spec_.set->currentRow())
                    return;
                try {
                    // Qt does not support exceptions leaving a slot, so a failed move is caught
                    // and reported here.
                    spec_.set->setCurrentRow(current.row());
                } catch (const Error &e) {
                    Dialogs::error(kDictionaryWriteError, e);
                }
            });
    connect(spec_.set, &DataSet::currentChanged, this, &TDictionaryGrid::followCurrentRow);
    connect(spec_.set, &DataSet::reset, this, &TDictionaryGrid::followCurrentRow);
    connect(spec_.set, &DataSet::stateChanged, this, &TDictionaryGrid::updateActions);
    // The set may have been opened before its signals were connected, so its present state and row
    // are taken over once by hand.
    updateActions();
    followCurrentRow();
}

// Moves the grid to the set's row and keeps the column. With cell (2, 3) current and the set on
// row 4 the grid goes to (4, 3); without a current cell the column is -1 and qMax makes it 0. A
// negative row, as for an empty set, leaves the grid alone.
void TDictionaryGrid::followCurrentRow() {
    const int row = spec_.set->currentRow();
    if (row >= 0 && grid->currentIndex().row() != row)
        grid->setCurrentIndex(model->index(row, qMax(0, grid->currentIndex().column())));
}

void TDictionaryGrid::updateActions() {
    // Applying depends on this set's own edit alone; a master being edited blocks just adding and
    // deleting.
    acApply->setEnabled(spec_.set->isEditing());
    const bool blocked = blockedBy_ && blockedBy_->isEditing();
    acAdd->setEnabled(!blocked && spec_.set->canInsert());
    acDelete->setEnabled(!blocked && spec_.set->canDelete());
}

bool TDictionaryGrid::apply() {
    // Text still in an open cell editor has to reach the set first, otherwise isEditing() could
    // report that there is nothing to post.
    CommitOpenEditor(grid);
    if (!spec_.set->isEditing())
        return true;
    try {
        spec_.set->post();
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // After a conflict the user's edit is given up and the stored rows are read again, whereas
        // any other error leaves the edit open for correction. The result is false in both cases,
        // so a caller does not go on as if the row had been posted.
        spec_.set->cancel();
        refresh({spec_.set}); // what the other user left
        return false;
    } catch (const Error &e) {
        Dialogs::error(kDictionaryWriteError, e);
        return false;
    }
    return true;
}

void TDictionaryGrid::refresh(const QList<DataSet *> &sets) {
    ReopenKeepingPosition(spec_.keyField, sets);
    // Reopening may leave the grid on another cell than the set's current row, so the two are
    // brought together again.
    followCurrentRow();
}

TDictionaryForm::TDictionaryForm(Dictionary dictionary, QWidget *parent)
    : QDialog(parent), dictionary_(dictionary), spec_(DictionarySpecOf(dictionary, dm())) {
    setWindowTitle(spec_.caption);
    // For other dictionaries detailSpec_ keeps its default, and a null set in it tells the rest of
    // the class that there is no members grid.
    if (dictionary_ == Dictionary::Groups)
        detailSpec_ = DictionarySpecOf(Dictionary::GroupMembers, dm());
    // A failed opening is reported but does not stop the constructor: the grids are built over the
    // sets in either case.
    try {
        OpenDictionary(dictionary_, spec_);
        if (detailSpec_.set)
            OpenDictionary(Dictionary::GroupMembers, detailSpec_);
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка запроса данных!"), e);
    }
    DataSetModel *model = nullptr;
    // The model is created without a parent because the grid built next takes it over.
    if (dictionary_ == Dictionary::ExtraDatabases)
        model = new ExtraDatabasesModel(*spec_.set, spec_.columns);
    main = new TDictionaryGrid(spec_, model, true, this);
    // accept() ends in the virtual done(), so this button closes the sets the same way as any
    // other way out of the dialog.
    connect(main->acClose, &QAction::triggered, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(main);
    if (detailSpec_.set) {
        detail = new TDictionaryGrid(detailSpec_, nullptr, false, this);
        detail->acRefresh->setVisible(false);
        detail->setBlockedBy(spec_.set);
        // The members grid listens to its own set, so it needs this extra connection to enable or
        // disable its buttons when editing of a group starts or ends.
        connect(spec_.set, &DataSet::stateChanged, detail, &TDictionaryGrid::updateActions);
        // "Применить" of the groups also refreshes them and their members.
        disconnect(main->acApply, nullptr, main, nullptr);
        // The grid's own connection to apply() had to go, or each click would run it twice. The
        // refresh follows only if nothing was pending or the post succeeded.
        connect(main->acApply, &QAction::triggered, this, [this] {
            if (main->apply())
                main->refresh({spec_.set, detailSpec_.set});
        });
        layout->addWidget(detail);
    }
    if (dictionary_ == Dictionary::ExtraDatabases) {
        acTestConnection = new QAction(QStringLiteral("Тест подключения"), this);
        main->toolBar->insertAction(main->acClose, acTestConnection);
        connect(acTestConnection, &QAction::triggered, this, [this] {
            TestExtraDatabaseConnection(dm(), spec_.set->value("ALIASNAME").toString(),
                                        spec_.set->value("DBNAME").toString());
        });
    }
    resize(dictionary_ == Dictionary::ExtraDatabases ? 900 : 640, 460);
}

void TDictionaryForm::closeSets() {
    // If closing the members throws, the groups are not closed either, and a later call starts
    // again from here.
    if (detailSpec_.set)
        CloseDictionary(Dictionary::GroupMembers, detailSpec_);
    CloseDictionary(dictionary_, spec_);
}

TDictionaryForm::~TDictionaryForm() {
    // Reached with closed_ false when the dialog is destroyed without a successful done(). An
    // exception leaving a destructor would terminate the program, so it ends here.
    if (!closed_) {
        try {
            closeSets();
        } catch (const Error &) {
            // Closing without the window: what cannot be posted is dropped with the data set.
        }
    }
}

void TDictionaryForm::done(int result) {
    if (!closed_) {
        // Both cell editors are committed before the sets close, so that text typed last is part
        // of what gets posted.
        CommitOpenEditor(main->grid);
        if (detail)
            CommitOpenEditor(detail->grid);
        try {
            closeSets();
        } catch (const Error &e) {
            Dialogs::error(kDictionaryWriteError, e);
            return; // the edit that cannot be posted stays in the window
        }
        // Set only after both sets are closed; it keeps a second done() and the destructor from
        // closing them again.
        closed_ = true;
    }
    QDialog::done(result);
}
