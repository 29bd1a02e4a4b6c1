/*
 * Builds the manual-input page, a tree of modules beside the editing panel, and connects it to a
 * ManualInput object that holds the state. Widgets are created in the constructor, while the input
 * object, grid model and footer wait for the first permitted login. User actions go from the
 * widgets to ManualInput, and its `changed` callback brings the result back through showState,
 * which refills the shift list, fields and grid selection. Selecting a tree item decides whether
 * the panel is visible and which module is loaded.
 */
#include "input/ui/InputView.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/DataSetModel.h"
#include "input/InputModules.h"
#include "input/ManualInput.h"
#include "input/TypedWeight.h"
#include "input/ui/HourValuesDialog.h"
#include "session/Session.h"
#include "uikit/DataGridDelegates.h"
#include "uikit/GridEditors.h"
#include "uikit/GridSortMarkers.h"
#include "uikit/ListColumns.h"
#include "uikit/StateImages.h"
#include "uikit/TreePath.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These are positions in the column list given to DataSetModel in OnLogin; both must keep the same
// order.
enum GridColumn { ColBegin, ColEnd, ColWes, ColWnum, ColProduct, ColBrigade };

} // namespace

TInputViewForm::TInputViewForm(QWidget *parent, std::function<QString()> settingsFile)
    : panel_(new QWidget(parent)), settingsFile_(std::move(settingsFile)) {
    panel_->setObjectName(QStringLiteral("Ручной ввод"));
    panel_->hide();
    auto *layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setMinimumWidth(20);
    ListColumns::attach(tree_);
    splitter_->addWidget(tree_);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    buildPanel();
    rightLayout->addWidget(inputPanel_);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    // Remembers the width the user drags the tree to.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { treeWidth_ = splitter_->sizes().value(0); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { selectNode(item); });
    setTreeWidth(treeWidth_);
}

TInputViewForm::~TInputViewForm() = default;

// Creates the panel and its connections once. The grid has no model yet and input_ is still empty,
// so handlers that can run before a login test it.
void TInputViewForm::buildPanel() {
    inputPanel_ = new QWidget;
    inputPanel_->hide();
    moduleText_ = new QLabel;
    QFont bold = moduleText_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    moduleText_->setFont(bold);

    date_ = new QDateEdit(QDate::currentDate());
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setMinimumWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                           40);
    shifts_ = new QComboBox;
    shifts_->setMinimumWidth(160);
    kg_ = new QLineEdit;
    count_ = new QLineEdit;
    save_ = new QPushButton(QStringLiteral("Запись"));
    save_->setObjectName(save_->text());
    save_->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Дата")), 0, 0);
    fields->addWidget(date_, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Номер смены")), 0, 1);
    fields->addWidget(shifts_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Вес, кг")), 0, 2);
    fields->addWidget(kg_, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Кол-во навесок")), 0, 3);
    fields->addWidget(count_, 1, 3);
    fields->addWidget(save_, 1, 4);
    fields->setColumnStretch(5, 1);

    grid_ = new QTableView;
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Lets eventFilter see Escape before the grid does.
    grid_->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    for (const char *caption : {"Создать", "Удалить", "Ввод данных", "Применить"}) {
        auto *button = new QPushButton(QString::fromUtf8(caption));
        // The caption doubles as the object name by which button() finds the widget, so changing a
        // caption means changing its lookups too.
        button->setObjectName(QString::fromUtf8(caption));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(inputPanel_);
    layout->addWidget(moduleText_);
    layout->addLayout(fields);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    layout->setSpacing(4);
    // The lookup searches the children of inputPanel_, and the buttons become its children only
    // when their layout is added to the panel's layout above.
    apply_ = button(QStringLiteral("Применить"));
    apply_->setEnabled(false);

    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // A date the input already has is not set again, which avoids a needless reload.
        if (input_ && input_->date() != date)
            input_->setDate(date);
    });
    // `activated` reports only a choice made by the user, so refilling the list in showState does
    // not select a shift again.
    connect(shifts_, &QComboBox::activated, this, [this](int index) {
        if (input_)
            input_->setShiftIndex(index);
    });
    // `textEdited` ignores setText, so figures displayed by showState do not count as typed. No
    // test of input_ is needed, since the panel is shown only by selectNode once input_ exists.
    connect(kg_, &QLineEdit::textEdited, this, [this](const QString &text) {
        input_->setKgText(text);
        save_->setEnabled(input_->canSave());
    });
    connect(count_, &QLineEdit::textEdited, this, [this](const QString &text) {
        input_->setCountText(text);
        save_->setEnabled(input_->canSave());
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        // A refused weight keeps what was typed, ready to be corrected.
        if (!input_->saveShiftTotal() && input_->canSave()) {
            kg_->setFocus();
            kg_->selectAll();
        }
    });
    connect(button(QStringLiteral("Создать")), &QPushButton::clicked, this,
            [this] { input_->createHourlyRows(); });
    connect(button(QStringLiteral("Удалить")), &QPushButton::clicked, this,
            [this] { input_->deleteHourlyRows(); });
    connect(button(QStringLiteral("Ввод данных")), &QPushButton::clicked, this,
            [this] { enterHourValues(); });
    connect(apply_, &QPushButton::clicked, this, [this] {
        // A cell editor may still be open when the button is clicked; its text has to reach the
        // row before the row is posted.
        CommitOpenEditor(grid_);
        input_->applyHourlyRow();
    });
}

// Escape on the grid abandons the edit of the hourly row and is consumed here. When no row is
// being edited, the key takes its usual way.
bool TInputViewForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && input_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        input_->hourlyRows().isEditing()) {
        input_->hourlyRows().cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QPushButton *TInputViewForm::button(const QString &caption) const {
    return inputPanel_->findChild<QPushButton *>(caption);
}

void TInputViewForm::setTreeWidth(int width) {
    treeWidth_ = width;
    // The right side gets at least 1, because the splitter can still be narrower than the
    // requested tree width before it is laid out. setSizes does not emit splitterMoved, hence the
    // assignment above.
    splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}

// Returns false without the manual-input right or when the module list cannot be read. The input
// object and everything tied to its data set are created once and reused by later logins; the tree
// is filled afresh each time.
bool TInputViewForm::OnLogin() {
    if (!HasRight(Right::ManualInput))
        return false;
    if (!input_) {
        input_ = std::make_unique<ManualInput>(dm());
        // Set before the model and footer exist, which is why showState tests both.
        input_->changed = [this] { showState(); };
        DataSet &rows = input_->hourlyRows();
        model_ = std::make_unique<DataSetModel>(
            rows, QList<DataSetColumn>{
                      {QStringLiteral("DTBEG"), QStringLiteral("Начало периода"), false, {}},
                      {QStringLiteral("DTEND"), QStringLiteral("Конец периода"), false, {}},
                      {QStringLiteral("WES"), QStringLiteral("Вес, кг"), true, {}},
                      {QStringLiteral("WNUM"), QStringLiteral("Кол-во"), true, {}},
                      {QStringLiteral("IDPROD"),
                       QStringLiteral("Продукт"),
                       true,
                       {&dm().dsProductList, QStringLiteral("IDPROD"), QStringLiteral("NAME")}},
                      {QStringLiteral("IDBRIG"),
                       QStringLiteral("Бригада"),
                       true,
                       {&dm().dsBrigadaList, QStringLiteral("IDBRIG"), QStringLiteral("NAME")}},
                  });
        grid_->setModel(model_.get());
        auto *delegate = new DataGridDelegate(*model_, grid_);
        delegate->setDateTimeFormat(ColBegin, QStringLiteral("dd.MM.yyyy hh:mm"));
        delegate->setDateTimeFormat(ColEnd, QStringLiteral("dd.MM.yyyy hh:mm"));
        delegate->setDecimals(ColWes, 3);
        // A typed weight is checked with the multiplier of its own row and the limit of the hourly
        // column, which is smaller than that of the shift total. A refusal is handed back to the
        // delegate in place of a usable weight.
        delegate->setReader(ColWes, [this](const QModelIndex &index, const QString &text) {
            const double wmul =
                input_->hourlyRows().row(index.row()).value(QStringLiteral("WMUL")).toDouble();
            const TypedWeight typed = ReadTypedWeight(text, wmul, kHourWesLargest);
            return DataGridDelegate::Reading{typed.kg, typed.refusal};
        });
        delegate->setAlignment(ColWnum, Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItemDelegate(delegate);
        EnableGridSortMarkers(grid_, *model_);
        ListColumns::attach(grid_, QStringLiteral("Ручной ввод"));
        footer_ = new DataGridFooter(grid_, *model_);
        footer_->setSumColumn(ColWes, 3);
        footer_->setSumColumn(ColWnum, 0);
        // Position 3 lies between the grid, at 2, and the row of buttons.
        qobject_cast<QVBoxLayout *>(inputPanel_->layout())->insertWidget(3, footer_);
        // "Применить" is enabled only while a row is being edited.
        connect(&rows, &DataSet::stateChanged, this,
                [this] { apply_->setEnabled(input_ && input_->hourlyRows().isEditing()); });
    }

    tree_->clear();
    auto *root = new QTreeWidgetItem(tree_, {QStringLiteral("Ручной ввод данных")});
    bool ok = true;
    try {
        for (const InputModule &module : LoadInputModules(dm().pFIBDb, session().CurrentUserId)) {
            QTreeWidgetItem *leaf = AddTreePath(tree_, root, module.descr);
            // selectNode opens the panel only for items that carry this value; the root has none.
            leaf->setData(0, TreeItemRefRole, module.idm);
            leaf->setIcon(0, StateIcon(StateImage::Module));
        }
    } catch (const Error &) {
        // A failed query is reported here and turned into a false result, so the error does not
        // leave the login.
        Dialogs::error(QStringLiteral("Ошибка запроса списка ручного ввода!"));
        ok = false;
    }
    root->setExpanded(true);
    tree_->sortItems(0, Qt::AscendingOrder);
    return ok;
}

// input_ survives the logout with module 0, ready for the next login.
void TInputViewForm::OnLogout() {
    tree_->clear();
    inputPanel_->hide();
    if (input_)
        input_->setModule(0);
}

void TInputViewForm::RefreshData() {
    if (input_)
        input_->displayShiftTotal();
}

// An item without a module number, or no item at all, hides the panel and unloads the module.
void TInputViewForm::selectNode(QTreeWidgetItem *item) {
    if (!input_)
        return;
    const QVariant idm = item ? item->data(0, TreeItemRefRole) : QVariant();
    if (!idm.isValid()) {
        inputPanel_->hide();
        input_->setModule(0);
        return;
    }
    moduleText_->setText(item->text(0));
    inputPanel_->show();
    input_->setModule(idm.toInt());
}

// Copies the state of ManualInput into the widgets. It runs as the `changed` callback, so it must
// not trigger handlers that would change that state again.
void TInputViewForm::showState() {
    // Silences the list until the function returns, since clearing and refilling it moves the
    // current index.
    const QSignalBlocker blockShifts(shifts_);
    shifts_->clear();
    for (const InputShift &shift : input_->shifts())
        shifts_->addItem(shift.name);
    // An index of -1 leaves the list without a selection.
    shifts_->setCurrentIndex(input_->shiftIndex());
    kg_->setText(input_->kgText());
    count_->setText(input_->countText());
    save_->setEnabled(input_->canSave());
    grid_->setColumnHidden(ColProduct, !input_->productColumnShown());
    grid_->setColumnHidden(ColBrigade, !input_->brigadeColumnShown());
    // Puts the grid cursor on the data set's current row, in the weight column, ready for typing.
    const int row = input_->hourlyRows().currentRow();
    if (row >= 0 && model_)
        grid_->setCurrentIndex(model_->index(row, ColWes));
    if (footer_)
        footer_->refresh();
}

// Asks for one weight and count, preset with the module's last ones, and hands them to ManualInput
// for every hourly row of the shift.
void TInputViewForm::enterHourValues() {
    if (!input_->hasShift())
        return;
    const QString file = settingsFile_();
    const HourValues last = ReadHourValues(file, input_->module());
    HourValuesDialog dialog(last.kg, last.count, panel_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before they are applied, so the values are offered again next time even if
    // setEveryHour refuses the weight.
    WriteHourValues(file, input_->module(), {dialog.kg(), dialog.count()});
    input_->setEveryHour(dialog.kg(), dialog.count());
}
