/*
 * Builds two modal windows, one assigning brigades to recorded shift periods and one commenting
 * idle periods. In both, a DataSetModel shows a data set in a grid made by makeGrid, and edits
 * stay pending in the set until they are posted. Posting happens on leaving a row, on closing the
 * window and, for comments, when the cell editor closes or the list is reloaded. These posts go
 * through postGuarded, which drops a failed edit and tells the user, so a failure never keeps a
 * window open.
 */
#include "shifts/ui/BrigadeIdleForms.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/DataSetModel.h"
#include "db/RowGuard.h"
#include "session/Session.h"
#include "shifts/ui/ShiftWindows.h"
#include "uikit/DataGridDelegates.h"
#include "uikit/GridEditors.h"
#include "uikit/GridSortMarkers.h"
#include "uikit/ListColumns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString kBrigadeWriteError = QStringLiteral("Ошибка записи бригады смены!");
const QString kCommentWriteError = QStringLiteral("Ошибка записи описания простоя!");

// Runs a step that posts the set's pending edit. When the post fails the edit is dropped: a row
// another user changed or deleted meanwhile is said so and the rows are read again, near the
// same place; another failure is shown as `failure` with its cause.
void postGuarded(DataSet &set, const QString &failure, const std::function<void()> &step) {
    try {
        step();
    } catch (const RowConflict &e) {
        // The edit must be dropped before the set is reopened, since it belongs to a row that is
        // no longer as it was read.
        set.cancel();
        Dialogs::warning(e.text());
        // Taken before reopen() so the place can be found again. The clamp covers a list that
        // became shorter: row 7 with 5 rows left becomes row 4.
        const int row = set.currentRow();
        try {
            set.reopen();
            if (set.rowCount() > 0)
                set.setCurrentRow(std::clamp(row, 0, set.rowCount() - 1));
        } catch (const Error &again) {
            // The conflict was already announced; this reports that the fresh read failed too.
            Dialogs::error(failure, again);
        }
    } catch (const Error &e) {
        Dialogs::error(failure, e);
        set.cancel();
    }
}

// Does nothing when no edit is pending, so it can be called before any close or reload.
void postPending(DataSet &set, const QString &failure) {
    if (set.isEditing())
        postGuarded(set, failure, [&set] { set.post(); });
}

// The parent's title must be set before this call, as it is handed to ListColumns::attach. The
// connection below needs the model set first, because setModel() gives the view a new selection
// model.
QTableView *makeGrid(DataSetModel &model, const QString &failure, QWidget *parent) {
    auto *grid = new QTableView(parent);
    grid->setModel(&model);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    EnableGridSortMarkers(grid, model);
    ListColumns::attach(grid, parent->windowTitle());
    // Leaving a row posts what was changed in it.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&model, failure](const QModelIndex &current) {
                         DataSet &set = model.dataSet();
                         // An invalid index means the view has no current cell. When the set
                         // already stands on the row there is nothing to leave, so a move between
                         // cells of one row posts nothing.
                         if (!current.isValid() || current.row() == set.currentRow())
                             return;
                         // Moving the set is what posts the row being left. On a conflict
                         // postGuarded rereads the rows and chooses the position itself.
                         postGuarded(set, failure,
                                     [&set, &current] { set.setCurrentRow(current.row()); });
                     });
    return grid;
}

QPushButton *closeButton(QDialog *dialog) {
    auto *button = new QPushButton(QStringLiteral("Закрыть"));
    // Otherwise Enter, which also ends a cell edit, could press the button and close the dialog.
    button->setAutoDefault(false);
    // reject() leads to the overridden done(), so this button posts pending edits just as Esc
    // does.
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

} // namespace

TBrigadeShiftsForm::TBrigadeShiftsForm(QWidget *parent) : QDialog(parent), brigades_(dm().pFIBDb) {
    setWindowTitle(QStringLiteral("Настройка бригад"));
    setSizeGripEnabled(true);
    resize(620, 460);
    // The column order is used by number below: 0 and 1 get the date format, 2 is centred, and 3,
    // the brigade, is the cell selected on opening. IDBRIG is shown and chosen by NAME through the
    // lookup in dsBrigadi.
    model_ = std::make_unique<DataSetModel>(
        brigades_.assignments(),
        QList<DataSetColumn>{
            {QStringLiteral("DTBEG"), QStringLiteral("Дата/время\nНачала смены"), false, {}},
            {QStringLiteral("DTEND"), QStringLiteral("Дата/время\nКонца смены"), false, {}},
            {QStringLiteral("PERTYPE"), QStringLiteral("Смена"), false, {}},
            {QStringLiteral("IDBRIG"),
             QStringLiteral("Бригада"),
             true,
             {&dm().dsBrigadi, QStringLiteral("IDBRIG"), QStringLiteral("NAME")}},
        });
    grid_ = makeGrid(*model_, kBrigadeWriteError, this);
    auto *delegate = new DataGridDelegate(*model_, grid_);
    delegate->setDateTimeFormat(0, QStringLiteral("dd.MM.yyyy hh:mm"));
    delegate->setDateTimeFormat(1, QStringLiteral("dd.MM.yyyy hh:mm"));
    delegate->setAlignment(2, Qt::AlignCenter);
    grid_->setItemDelegate(delegate);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(bottom);

    try {
        // The brigades are opened first because the IDBRIG column looks its names up in them.
        dm().dsBrigadi.open();
        brigades_.assignments().open();
    } catch (const Error &e) {
        Dialogs::error(e.text());
    }
    // The list reaches back to the first statistics; the user comes for the current shift.
    const int current = brigades_.currentPeriodRow(QDateTime::currentDateTime());
    // A negative row means that no period was found, and the selection is then left alone.
    // Otherwise the brigade cell becomes current, and makeGrid's handler moves the data set to the
    // same row.
    if (current >= 0) {
        const QModelIndex cell = model_->index(current, 3);
        grid_->setCurrentIndex(cell);
        grid_->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    }
}

// Defined here, where DataSetModel is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TBrigadeShiftsForm::~TBrigadeShiftsForm() = default;

// The order matters: the open cell editor first hands its value to the set, then the set is
// posted, and only then closed. An edit that cannot be posted is reported and dropped, and the
// window still closes. The brigade list serves the lookup, so it is closed after the assignments.
void TBrigadeShiftsForm::done(int result) {
    CommitOpenEditor(grid_);
    postPending(brigades_.assignments(), kBrigadeWriteError);
    brigades_.assignments().close();
    dm().dsBrigadi.close();
    QDialog::done(result);
}

TIdleCommentsForm::TIdleCommentsForm(QWidget *parent)
    : QDialog(parent), idle_(dm().pFIBDb), modules_(new QComboBox),
      date_(new QDateEdit(QDate::currentDate())) {
    setWindowTitle(QStringLiteral("Описания простоев"));
    setMinimumWidth(450);
    resize(640, 420);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Idle periods are recorded ones: a day to come has none.
    date_->setMaximumDate(QDate::currentDate());
    modules_->setMinimumWidth(180);
    // Columns 1 and 2 get their date format by number below, here with seconds. COMMENT is the
    // editable one.
    model_ = std::make_unique<DataSetModel>(
        idle_.comments(),
        QList<DataSetColumn>{
            {QStringLiteral("ID"), QStringLiteral("№"), false, {}},
            {QStringLiteral("DTBEG"), QStringLiteral("Дата/время\nНачало"), false, {}},
            {QStringLiteral("DTEND"), QStringLiteral("Дата/время\nКонец"), false, {}},
            {QStringLiteral("COMMENT"), QStringLiteral("Комментарий"), true, {}},
        });
    grid_ = makeGrid(*model_, kCommentWriteError, this);
    auto *delegate = new DataGridDelegate(*model_, grid_);
    delegate->setDateTimeFormat(1, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    delegate->setDateTimeFormat(2, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    grid_->setItemDelegate(delegate);
    // A comment is written as soon as its editor closes (Enter, or leaving the cell).
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this] { postPending(idle_.comments(), kCommentWriteError); });

    auto *refresh = new QPushButton(QStringLiteral("Обновить"));
    refresh->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Весы :")));
    top->addWidget(modules_, 1);
    top->addWidget(new QLabel(QStringLiteral("Дата :")));
    top->addWidget(date_);
    top->addWidget(refresh);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addLayout(bottom);

    try {
        for (const IdleModule &m : idle_.loadModules())
            modules_->addItem(m.descr, m.idm);
    } catch (const Error &) {
        // The list stays as far as it was filled.
    }
    modules_->setCurrentIndex(modules_->count() > 0 ? 0 : -1);
    // The date reloads the list at once, while another module is shown after a press on refresh.
    // Both are connected after the controls are filled, so opening the window loads the list once,
    // by the call below.
    connect(refresh, &QPushButton::clicked, this, &TIdleCommentsForm::reload);
    connect(date_, &QDateEdit::dateChanged, this, &TIdleCommentsForm::reload);
    reload();
}

// Defined here for the same reason as the other form's destructor: unique_ptr needs the complete
// DataSetModel.
TIdleCommentsForm::~TIdleCommentsForm() = default;

void TIdleCommentsForm::reload() {
    // A pending comment is written before show() replaces the rows it belongs to.
    postPending(idle_.comments(), kCommentWriteError);
    // Without a selected module 0 is passed.
    const int idm = modules_->currentIndex() >= 0 ? modules_->currentData().toInt() : 0;
    try {
        idle_.show(idm, date_->date());
    } catch (const Error &e) {
        Dialogs::error(e.text());
    }
}

void TIdleCommentsForm::done(int result) {
    // Editor, post, close, in this order, or the comment still being typed would be lost.
    CommitOpenEditor(grid_);
    postPending(idle_.comments(), kCommentWriteError);
    idle_.comments().close();
    QDialog::done(result);
}

void ShowBrigadeShiftsWindow(QWidget *parent) {
    // exec() returns after done() has posted and closed the sets, so the form can live on the
    // stack.
    TBrigadeShiftsForm form(parent);
    form.exec();
}

void ShowIdleCommentsWindow(QWidget *parent) {
    // A database without STATIDLE has no idle periods to comment.
    if (!session().HasIdleTable)
        return;
    TIdleCommentsForm form(parent);
    form.exec();
}
