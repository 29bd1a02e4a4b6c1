/*
 * Edits shift schedules in a window with two lists, schedules on the left and the selected one's
 * shifts on the right, plus a dialog for one shift. List items carry their database keys, and each
 * change is written at once through the functions of ShiftSchedules, after which the lists are
 * adjusted or read again. A RowConflict is shown as a warning and followed by a fresh read or, for
 * a shift that cannot be saved any more, by closing its dialog. TShiftsForm::done() lets the
 * window close when CheckSchedulesBeforeClose names no schedule to keep.
 */
#include "shifts/ui/ShiftsForm.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "db/ColumnLengths.h"
#include "db/DataMod.h"
#include "db/RowGuard.h"
#include "shifts/ui/ShiftWindows.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListColumns.h"
#include "uikit/TextLimits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds IDSL in the items of schedules_ and IDSMENA in column 0 of the items of shifts_.
constexpr int IdRole = Qt::UserRole;

QPushButton *addButton(QBoxLayout *layout, const char *caption) {
    auto *button = new QPushButton(QString::fromUtf8(caption));
    // Keeps Enter from pressing one of these buttons by default, which could add or delete
    // something.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// 08:05 becomes 805, the hhnn form that SMENAS stores.
int hhnn(const QTime &t) { return t.hour() * 100 + t.minute(); }
// The remainders bring stored numbers into the range QTime accepts: 2400 gives 00:00 and 1975
// gives 19:15.
QTime timeOf(int hhnn) { return QTime(hhnn / 100 % 24, hhnn % 100 % 60); }

} // namespace

TShiftsForm::TShiftsForm(QWidget *parent)
    : QDialog(parent), schedules_(new QListWidget), shifts_(new QTreeWidget) {
    setWindowTitle(QStringLiteral("Смены"));
    resize(720, 380);
    // Sorting moves items as they are added, so code that needs a certain schedule finds it by key
    // or item, not by the order of insertion.
    schedules_->setSortingEnabled(true);
    shifts_->setRootIsDecorated(false);
    shifts_->setHeaderLabels({QStringLiteral("N"), QStringLiteral("Название смены"),
                              QStringLiteral("Время начала"), QStringLiteral("Время конца")});
    ListColumns::attach(shifts_, windowTitle());

    auto *groups = new QGroupBox(QStringLiteral("Группы смен"));
    auto *groupsLayout = new QVBoxLayout(groups);
    groupsLayout->addWidget(schedules_);
    auto *groupButtons = new QHBoxLayout;
    connect(addButton(groupButtons, "новая"), &QPushButton::clicked, this,
            &TShiftsForm::addSchedule);
    connect(addButton(groupButtons, "удалить"), &QPushButton::clicked, this,
            &TShiftsForm::deleteSchedule);
    groupsLayout->addLayout(groupButtons);

    auto *shiftsBox = new QGroupBox(QStringLiteral("Смены"));
    auto *shiftsLayout = new QVBoxLayout(shiftsBox);
    shiftsLayout->addWidget(shifts_);
    auto *shiftButtons = new QHBoxLayout;
    connect(addButton(shiftButtons, "новая"), &QPushButton::clicked, this, &TShiftsForm::addShift);
    connect(addButton(shiftButtons, "удалить"), &QPushButton::clicked, this,
            &TShiftsForm::deleteShift);
    shiftButtons->addStretch(1);
    shiftsLayout->addLayout(shiftButtons);

    auto *lists = new QHBoxLayout;
    lists->addWidget(groups, 1);
    lists->addWidget(shiftsBox, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    connect(addButton(bottom, "Закрыть"), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    // The lambda drops the row number the signal sends; connected directly, loadShifts() would
    // take it for the key of a shift to select.
    connect(schedules_, &QListWidget::currentRowChanged, this, [this] { loadShifts(); });
    connect(schedules_, &QListWidget::itemDoubleClicked, this, &TShiftsForm::renameSchedule);
    connect(shifts_, &QTreeWidget::itemDoubleClicked, this, &TShiftsForm::editShift);
    loadSchedules();
}

// Returns 0 when nothing is selected, which the callers treat as "no schedule".
int TShiftsForm::selectedSchedule() const {
    const QListWidgetItem *item = schedules_->currentItem();
    return item ? item->data(IdRole).toInt() : 0;
}

void TShiftsForm::loadSchedules(int selectIdsl) {
    // Clearing the list and selecting a row would each start loadShifts() through the signal. With
    // signals blocked the shifts are read once, by the call at the end.
    const QSignalBlocker block(schedules_);
    schedules_->clear();
    int selected = 0;
    try {
        for (const ScheduleItem &s : LoadSchedules(dm().pFIBDb)) {
            auto *item = new QListWidgetItem(s.name, schedules_);
            item->setData(IdRole, s.idsl);
        }
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса списка групп смен!"));
    }
    // Searched after the list is complete, because sorting may still move rows while it fills. A
    // key that is not found leaves row 0 selected.
    for (int i = 0; i < schedules_->count(); ++i)
        if (schedules_->item(i)->data(IdRole).toInt() == selectIdsl)
            selected = i;
    if (schedules_->count() > 0) {
        schedules_->setCurrentRow(selected);
        schedules_->setFocus();
    }
    loadShifts();
}

void TShiftsForm::loadShifts(int selectId) {
    // Without a key the current shift is kept, so its key has to be read before clear() deletes
    // the items. After a change of schedule the old key matches nothing and no shift is selected.
    if (selectId == 0 && shifts_->currentItem())
        selectId = shifts_->currentItem()->data(0, IdRole).toInt();
    shifts_->clear();
    const int idsl = selectedSchedule();
    if (idsl == 0)
        return;
    try {
        for (const ScheduleShift &s : LoadScheduleShifts(dm().pFIBDb, idsl)) {
            auto *item = new QTreeWidgetItem(shifts_, {QString::number(s.row.number), s.name,
                                                       FormatShiftTime(s.row.timeBeg),
                                                       FormatShiftTime(s.row.timeEnd)});
            item->setData(0, IdRole, s.row.id);
            if (s.row.id == selectId)
                shifts_->setCurrentItem(item);
        }
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса списка смен!"));
    }
}

// Selects the schedule at or nearest to a row that was just removed. If row 3 of four was deleted,
// three remain and the clamp gives row 2.
void TShiftsForm::selectScheduleRow(int row) {
    if (schedules_->count() == 0) {
        shifts_->clear();
        return;
    }
    schedules_->setCurrentRow(std::clamp(row, 0, schedules_->count() - 1));
    // Called directly because setCurrentRow() sends no signal when the row is already current.
    loadShifts();
}

// The width of SMENALIST.NAME, used as the input limit for both adding and renaming.
int TShiftsForm::scheduleNameLength() const {
    return TextColumnLengths(dm().pFIBDb, QStringLiteral("SMENALIST"))
        .value(QStringLiteral("NAME"));
}

void TShiftsForm::addSchedule() {
    const auto answer = Dialogs::instance().input(
        QStringLiteral("Добавление группы"), QStringLiteral("Название"), {}, scheduleNameLength());
    // A cancelled input and a blank one end the same way: nothing is added.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    try {
        const int idsl = AddSchedule(dm().pFIBDb, name);
        auto *item = new QListWidgetItem(name, schedules_);
        // The key must be in place before the item becomes current, since that signal runs
        // loadShifts(), which reads it.
        item->setData(IdRole, idsl);
        schedules_->setCurrentItem(item);
        schedules_->setFocus();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка добавления группы!"), e);
    }
}

void TShiftsForm::renameSchedule() {
    QListWidgetItem *item = schedules_->currentItem();
    if (!item)
        return;
    const auto answer =
        Dialogs::instance().input(QStringLiteral("Изменение группы"), QStringLiteral("Название"),
                                  item->text(), scheduleNameLength());
    if (!answer)
        return;
    const int idsl = item->data(IdRole).toInt();
    try {
        // The text in the list is passed as the old name, so the rename succeeds only while the
        // database still holds what the user saw.
        RenameSchedule(dm().pFIBDb, idsl, item->text(), *answer);
        item->setText(*answer);
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // Shows the names as they are now and keeps this schedule selected if it still exists;
        // otherwise the first one is selected.
        loadSchedules(idsl);
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка изменения группы!"), e);
    }
}

void TShiftsForm::deleteSchedule() {
    const int row = schedules_->currentRow();
    if (row < 0 || !AskOkCancel(QStringLiteral("Удалить группу смен?")))
        return;
    try {
        // The database comes first: if the delete throws, the item stays in the list.
        DeleteSchedule(dm().pFIBDb, selectedSchedule());
        // takeItem() hands the item over to the caller, who has to delete it.
        delete schedules_->takeItem(row);
        selectScheduleRow(row);
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        loadSchedules();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка удаления группы!"), e);
    }
}

void TShiftsForm::addShift() {
    if (selectedSchedule() == 0)
        return;
    // Key 0 makes the dialog start empty and SaveShift insert a new row.
    TShiftPropsForm editor(selectedSchedule(), 0, this);
    if (editor.exec() == QDialog::Accepted)
        loadShifts(editor.savedId());
    else
        loadSchedules(selectedSchedule()); // a schedule deleted meanwhile goes from the list
}

void TShiftsForm::editShift() {
    if (selectedSchedule() == 0 || !shifts_->currentItem())
        return;
    TShiftPropsForm editor(selectedSchedule(), shifts_->currentItem()->data(0, IdRole).toInt(),
                           this);
    editor.exec();
    loadShifts(editor.savedId()); // also after a save refused: as another user left them
}

void TShiftsForm::deleteShift() {
    QTreeWidgetItem *item = shifts_->currentItem();
    if (!item || !AskOkCancel(QStringLiteral("Удалить смену?")))
        return;
    // Read before the item is deleted, to select a neighbour afterwards: with the last of three
    // gone, min(2, 1) selects row 1.
    const int row = shifts_->indexOfTopLevelItem(item);
    try {
        DeleteShift(dm().pFIBDb, item->data(0, IdRole).toInt());
        // Deleting a tree item also takes it out of the tree.
        delete item;
        if (shifts_->topLevelItemCount() > 0)
            shifts_->setCurrentItem(
                shifts_->topLevelItem(std::min(row, shifts_->topLevelItemCount() - 1)));
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        loadShifts();
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка удаления смены!"), e);
    }
}

// Follows the order on screen, so the index CheckSchedulesBeforeClose returns is a row of
// schedules_.
QList<ScheduleItem> TShiftsForm::listedSchedules() const {
    QList<ScheduleItem> list;
    for (int i = 0; i < schedules_->count(); ++i)
        list << ScheduleItem{schedules_->item(i)->data(IdRole).toInt(),
                             schedules_->item(i)->text()};
    return list;
}

// Closing by the button or Esc ends up here through reject(). `keep` stays empty when the check
// passes or throws, and then the dialog closes; otherwise it stays open on the schedule in
// question.
void TShiftsForm::done(int result) {
    std::optional<int> keep;
    try {
        keep = CheckSchedulesBeforeClose(dm().pFIBDb, listedSchedules());
    } catch (const Error &) {
        // Shifts that cannot be read cannot be checked; the window must still let the user go.
        Dialogs::error(QStringLiteral("Ошибка запроса списка смен!"));
    }
    if (!keep) {
        QDialog::done(result);
        return;
    }
    schedules_->setCurrentRow(*keep);
    // Reads the shifts again even if the row was already current, because the check may have just
    // written corrected end times.
    loadShifts();
}

// An idsmena of 0 means a new shift of schedule idsl; any other value is an existing shift, which
// load() reads.
TShiftPropsForm::TShiftPropsForm(int idsl, int idsmena, QWidget *parent)
    : QDialog(parent), idsl_(idsl), idsmena_(idsmena), number_(new QSpinBox), name_(new QLineEdit),
      begin_(new QTimeEdit), end_(new QTimeEdit) {
    setWindowTitle(QStringLiteral("Свойства смены"));
    number_->setRange(1, 9);
    LimitToColumns(dm().pFIBDb, QStringLiteral("SMENAS"), {{name_, "NAME"}});
    for (QTimeEdit *t : {begin_, end_})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Номер смены"), number_);
    form->addRow(QStringLiteral("Название смены"), name_);
    form->addRow(QStringLiteral("Время начала"), begin_);
    form->addRow(QStringLiteral("Время конца"), end_);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    load();
}

// Runs on opening and again after a conflict. For a new shift, or one that is no longer there, the
// fields stay as they are.
void TShiftPropsForm::load() {
    if (idsmena_ == 0)
        return;
    try {
        if (const auto shift = ReadShift(dm().pFIBDb, idsmena_)) {
            number_->setValue(shift->row.number);
            name_->setText(shift->name);
            begin_->setTime(timeOf(shift->row.timeBeg));
            end_->setTime(timeOf(shift->row.timeEnd));
            // Kept together with the values shown: the save goes through only while the row still
            // has this version, so both must come from the same read.
            version_ = shift->version;
        }
    } catch (const Error &) {
        Dialogs::error(QStringLiteral("Ошибка запроса свойств смены!"));
    }
}

void TShiftPropsForm::accept() {
    // The first OK with a blank name only fills one in, such as "3-я смена" for number 3, and
    // leaves it selected for typing over. A second OK saves it.
    if (name_->text().trimmed().isEmpty()) {
        name_->setText(GeneratedShiftName(number_->value()));
        name_->selectAll();
        name_->setFocus();
        return;
    }
    // Filled by position: key, number, start and end, then name and version. A start of 07:30 goes
    // in as 730.
    const ScheduleShift shift{
        {idsmena_, number_->value(), hhnn(begin_->time()), hhnn(end_->time())},
        name_->text(),
        version_};
    try {
        // Set before the dialog closes, because the caller reads savedId() to select the shift in
        // its list.
        savedId_ = SaveShift(dm().pFIBDb, idsl_, shift);
    } catch (const RowConflict &e) {
        // If the shift was changed, its new values and version replace the entries, and the user
        // can edit and press OK again. For other outcomes nothing is left to save, so the dialog
        // closes as cancelled.
        Dialogs::warning(e.text());
        if (e.outcome() == RowWrite::Changed)
            load(); // what the other user saved
        else
            reject();
        return;
    } catch (const Error &e) {
        // The dialog stays open with the entries kept, so the save can be tried again.
        Dialogs::error(QStringLiteral("Ошибка записи свойств смены!"), e);
        return;
    }
    QDialog::accept();
}

void ShowShiftsWindow(QWidget *parent) {
    // The form lives on the stack until exec() returns, which happens once done() lets it close.
    TShiftsForm form(parent);
    form.exec();
}
