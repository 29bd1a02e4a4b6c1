/*
 * Builds the control-module panel and keeps it in step with the polled objects. A login fills the
 * tree and maps its nodes to objects, a selection picks current_ from that map, and UpdateView()
 * redraws from a text snapshot when it differs from the one last shown. The timer polls the
 * objects even while the panel is hidden, and button clicks go straight to current_. Both current_
 * and the map hold plain pointers to objects owned by modules_, so they have to be emptied before
 * modules_ is refilled or cleared.
 */
#include "ctrlmodules/ui/CtrlModulesForm.h"

#include "base/Dialogs.h"
#include "dataclient/DataClientGlobal.h"
#include "db/DataMod.h"
#include "session/Session.h"
#include "uikit/ListColumns.h"
#include "uikit/StateImages.h"
#include "uikit/TreePath.h"
#include "uikit/WarningText.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int RefreshMs = 500;
const char *const Caption = "Gravolt";

} // namespace

// An empty source falls back to the global DataClient; a caller can pass its own to run the panel
// on another client.
TfrmCtrlModules::TfrmCtrlModules(QWidget *parent, DataClientSource source)
    : modules_(source ? std::move(source) : DataClientSource(DataClient)),
      panel_(new QWidget(parent)) {
    panel_->setObjectName(QStringLiteral("frmCtrlModules"));
    panel_->hide();
    auto *layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal);
    layout->addWidget(splitter_);

    treeModules = new QTreeWidget;
    treeModules->setObjectName(QStringLiteral("treeModules"));
    treeModules->setHeaderHidden(true);
    treeModules->setMinimumWidth(20);
    ListColumns::attach(treeModules);
    splitter_->addWidget(treeModules);

    auto *right = new QWidget;
    auto *column = new QVBoxLayout(right);
    auto *info = new QGroupBox;
    auto *grid = new QGridLayout(info);
    grid->setColumnStretch(1, 1);
    QList<QWidget *> always;
    // This list just satisfies addRow(): the two rows in it stay visible whatever is selected, so
    // it is not kept.
    serverLink_ = addRow(grid, "Связь с HubSvrTCP:", always);
    typeCaption_ = addRow(grid, "Тип модуля:", always);
    link_ = addRow(grid, "Связь с модулем:", moduleBlock_);
    state_ = addRow(grid, "Состояние:", moduleBlock_);
    weight1_ = addRow(grid, "Текущий вес 1:", moduleBlock_);
    output_ = addRow(grid, "Производительность:", moduleBlock_);
    weight2_ = addRow(grid, "Текущий вес 2:", moduleBlock_);
    lastValue_ = addRow(grid, "Последнее значение:", moduleBlock_);
    auto *buttons = new QHBoxLayout;
    btStart_ = new QPushButton(QStringLiteral("Старт"));
    btStop_ = new QPushButton(QStringLiteral("Стоп"));
    btOutputLimit_ = new QPushButton(QStringLiteral("Производит."));
    for (QPushButton *b : {btStart_, btStop_, btOutputLimit_})
        buttons->addWidget(b);
    buttons->addStretch();
    // btOutputLimit_ is left out of the block because its visibility depends on one more
    // condition, which UpdateView() applies separately.
    moduleBlock_ << btStart_ << btStop_;
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    column->addWidget(info);

    auto *task = new QGroupBox;
    auto *taskGrid = new QGridLayout(task);
    taskGrid->setColumnStretch(1, 1);
    QList<QWidget *> taskRows;
    taskMode_ = addRow(taskGrid, "Режим дозирования:", taskRows);
    taskCounter_ = addRow(taskGrid, "Счётчик веса:", taskRows);
    taskRequired_ = addRow(taskGrid, "Задание:", taskRows);
    taskDone_ = addRow(taskGrid, "Отдозировано:", taskRows);
    auto *taskButtons = new QHBoxLayout;
    btTask_ = new QPushButton(QStringLiteral("Задание"));
    btTaskOff_ = new QPushButton(QStringLiteral("Выключить"));
    taskButtons->addWidget(btTask_);
    taskButtons->addWidget(btTaskOff_);
    taskButtons->addStretch();
    taskGrid->addLayout(taskButtons, taskGrid->rowCount(), 0, 1, 2);
    // The group box alone is enough here: hiding it hides the rows and buttons inside, so taskRows
    // is dropped.
    taskBlock_ << task;
    column->addWidget(task);
    column->addStretch();
    splitter_->addWidget(right);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);

    // The numbers are laid out in fixed columns ("%10.3f"), so they line up in a fixed font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel *value : {weight1_, output_, weight2_}) {
        value->setFont(fixed);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    // Remembers a dragged width, so that treeWidth() reports what the user sees and not the last
    // value set from code.
    QObject::connect(splitter_, &QSplitter::splitterMoved, panel_,
                     [this] { treeWidth_ = splitter_->sizes().value(0); });
    QObject::connect(treeModules, &QTreeWidget::currentItemChanged, panel_,
                     [this] { treeSelectionChanged(); });
    QObject::connect(btStart_, &QPushButton::clicked, panel_, [this] { btStartClick(); });
    QObject::connect(btStop_, &QPushButton::clicked, panel_, [this] { btStopClick(); });
    QObject::connect(btOutputLimit_, &QPushButton::clicked, panel_,
                     [this] { btOutputLimitClick(); });
    QObject::connect(btTask_, &QPushButton::clicked, panel_, [this] { btTaskClick(); });
    QObject::connect(btTaskOff_, &QPushButton::clicked, panel_, [this] { btTaskOffClick(); });

    tmrRefresh.setInterval(RefreshMs);
    QObject::connect(&tmrRefresh, &QTimer::timeout, panel_, [this] { tmrRefreshTimer(); });
    tmrRefresh.start();
    // The tree width is applied once the splitter has both panes; the first UpdateView() then
    // hides the blocks that have nothing to show.
    setTreeWidth(treeWidth_);
    UpdateView();
}

// Ends the ticks before the members their handler uses are destroyed.
TfrmCtrlModules::~TfrmCtrlModules() { tmrRefresh.stop(); }

// Appends a caption and value pair below the rows present and adds both labels to the block, so
// they are shown and hidden together. An empty QGridLayout already counts one row, so the first
// pair lands in row 1. Captions are decoded as UTF-8 because they hold Cyrillic.
QLabel *TfrmCtrlModules::addRow(QGridLayout *grid, const char *caption, QList<QWidget *> &block) {
    const int row = grid->rowCount();
    auto *label = new QLabel(QString::fromUtf8(caption));
    auto *value = new QLabel;
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    block << label << value;
    return value;
}

void TfrmCtrlModules::showBlock(const QList<QWidget *> &block, bool shown) {
    for (QWidget *w : block)
        w->setVisible(shown);
}

void TfrmCtrlModules::setTreeWidth(int width) {
    treeWidth_ = width;
    // The right pane gets at least 1 pixel, as the splitter may still be narrower than the tree:
    // 640 wide with a width of 200 gives 200 and 440, while 150 wide gives 200 and 1.
    splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}

// False means the user lacks the right, and the tree is then left untouched. A failed read of the
// modules still returns true, with the message shown by Fill().
bool TfrmCtrlModules::OnLogin() {
    if (!HasRight(Right::CtrlModules))
        return false;
    fillTree();
    return true;
}

void TfrmCtrlModules::OnLogout() {
    // The pointers go first, since modules_ owns what they point to. Clearing the tree can also
    // signal a change of current item, and with the map already empty that lookup yields nullptr.
    current_ = nullptr;
    objectOf_.clear();
    treeModules->clear();
    modules_.Clear();
    panel_->hide();
    UpdateView();
}

void TfrmCtrlModules::fillTree() {
    // Same order as in OnLogout(): Fill() replaces the objects, so no pointer to an old one may
    // remain.
    current_ = nullptr;
    objectOf_.clear();
    treeModules->clear();
    auto *root = new QTreeWidgetItem(treeModules, {QStringLiteral("Весовый блоки")});
    modules_.Fill(dm().Query, session().CurrentUserId);
    for (const TCtrlModules::Row &row : modules_.Rows()) {
        QTreeWidgetItem *node = AddTreePath(treeModules, root, row.descr);
        node->setIcon(0, StateIcon(StateImage::Module));
        // A row of unknown kind still gets its node but no map entry, so selecting it behaves like
        // selecting no module.
        if (row.object)
            objectOf_.insert(node, row.object);
    }
    root->setExpanded(true);
    // Sorting moves the nodes but keeps their addresses, so the map keyed by node pointer stays
    // valid.
    treeModules->sortItems(0, Qt::AscendingOrder);
    UpdateView();
}

void TfrmCtrlModules::treeSelectionChanged() {
    // The root and the intermediate path nodes are not in the map and give nullptr, as does having
    // no current item.
    current_ = objectOf_.value(treeModules->currentItem(), nullptr);
    UpdateView();
}

void TfrmCtrlModules::tmrRefreshTimer() {
    // Runs for a hidden panel too, so the objects keep noting their values; a panel shown again
    // catches up at the next tick.
    modules_.Refresh();
    if (panel_->isVisible())
        UpdateView();
}

void TfrmCtrlModules::UpdateView() {
    const CtrlModuleViewText v = DescribeCtrlModule(modules_.ActiveClient(), current_);
    // Skips the redraw when nothing changed. The empty serverLink marks the state before the first
    // draw, which must go through to set the initial visibility.
    if (v == shown_ && !shown_.serverLink.isEmpty())
        return;
    shown_ = v;
    serverLink_->setText(v.serverLink);
    typeCaption_->setText(v.typeCaption);
    showBlock(moduleBlock_, v.moduleBlock);
    // Comes after showBlock() and needs both conditions, so the button disappears together with
    // the block.
    btOutputLimit_->setVisible(v.moduleBlock && v.outputLimitButton);
    if (v.moduleBlock) {
        link_->setText(v.link);
        QFont font = link_->font();
        font.setBold(!v.linkOk);
        link_->setFont(font);
        ShowAsWarning(link_, !v.linkOk);
        state_->setText(v.state);
        weight1_->setText(v.weight1);
        output_->setText(v.output);
        weight2_->setText(v.weight2);
        lastValue_->setText(v.lastValue);
        // Stale values stay readable but greyed; the link and the time of the last value keep
        // their normal look, as they explain the greying.
        for (QLabel *value : {state_, weight1_, output_, weight2_})
            value->setEnabled(!v.stale);
        // Commands are disabled while the values are stale, the two task buttons included.
        for (QPushButton *b : {btStart_, btStop_, btOutputLimit_, btTask_, btTaskOff_})
            b->setEnabled(!v.stale);
    }
    showBlock(taskBlock_, v.taskBlock);
    if (v.taskBlock) {
        taskMode_->setText(v.taskMode);
        // The warning look here marks dosing that is switched on, not a failure.
        ShowAsWarning(taskMode_, v.taskActive);
        taskCounter_->setText(v.taskCounter);
        taskRequired_->setText(v.taskRequired);
        taskDone_->setText(v.taskDone);
    }
}

// Start and Stop call EnsureTags() before the command and do not redraw; a changed state appears
// with a later tick.
void TfrmCtrlModules::btStartClick() {
    if (current_) {
        current_->EnsureTags();
        current_->CmdStart();
    }
}

void TfrmCtrlModules::btStopClick() {
    if (current_) {
        current_->EnsureTags();
        current_->CmdStop();
    }
}

void TfrmCtrlModules::btOutputLimitClick() {
    if (!current_)
        return;
    const int32_t limit = current_->OutputLimit();
    // A negative limit means there is nothing to edit, so no dialog opens.
    if (limit < 0)
        return;
    const QString shown = OutputLimitText(limit);
    const std::optional<QString> answer = Dialogs::instance().input(
        QString::fromLatin1(Caption), QStringLiteral("Ограничение производительности"), shown);
    // Compares text, not numbers: for a limit of 1500 the box shows "1.500", and returning that
    // sends nothing, whereas "1.5" is parsed to 1500 and sent again.
    if (!answer || *answer == shown)
        return;
    if (const std::optional<int32_t> value = ParseOutputLimit(*answer))
        current_->SetOutputLimit(*value);
    else
        Dialogs::show(QStringLiteral("Некорректное значение."));
}

void TfrmCtrlModules::btTaskClick() {
    if (!current_)
        return;
    const std::optional<QString> answer = Dialogs::instance().input(
        QString::fromLatin1(Caption), QStringLiteral("Необходимый вес, кг"), QStringLiteral("0"));
    if (!answer)
        return;
    // The answer is in kilograms and the task in grams: "25" becomes 25000. Accepting the default
    // "0" makes the same SetTask(0) call as the switch-off button.
    if (const std::optional<int32_t> grams = ParseTaskWeight(*answer))
        current_->SetTask(*grams);
    else
        Dialogs::show(QStringLiteral("Некорректное значение веса."));
    UpdateView();
}

void TfrmCtrlModules::btTaskOffClick() {
    if (!current_)
        return;
    current_->SetTask(0);
    UpdateView();
}
