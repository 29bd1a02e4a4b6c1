/*
 * Shows the users in a tree with the access of the current one beside it, and edits a single user
 * in a modal dialog. The list form reloads from the database after an edit or a delete and uses
 * rememberedId_ to choose the row to select. The editor works on one UserEdit: clicks in the two
 * grant trees change it at once, while texts, rights and modules stay in the widgets until
 * btSaveClick copies them back, checks and saves.
 */
#include "admin/ui/UsersForm.h"

#include "base/Dialogs.h"
#include "db/DataMod.h"
#include "uikit/DialogButtons.h"
#include "uikit/GuardedSave.h"
#include "uikit/ListColumns.h"
#include "uikit/StateImages.h"
#include "uikit/TextLimits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// key: where the user's column widths are kept.
QTreeWidget *listWidget(QWidget *parent, const QStringList &columns, const QString &key) {
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(columns);
    ListColumns::attach(list, key);
    return list;
}

QTreeWidget *newTree(QWidget *parent) {
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(16, 16)); // the state images' size: their clicks are told by it
    ListColumns::attach(tree);
    return tree;
}

constexpr int IdRole = Qt::UserRole;
constexpr int VersionRole = Qt::UserRole + 1;
// Shares its number with VersionRole without a clash: versions are stored on the rows of tvUsers,
// node indexes on the items of the two grant trees.
constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

TUsersForm::TUsersForm(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Пользователи"));
    tvUsers = newTree(this);
    tvUsers->setRootIsDecorated(false);
    lvAccess = listWidget(this, {QStringLiteral("Доступ"), QStringLiteral("Описание")},
                          QStringLiteral("Пользователи.Доступ"));
    lbInfo = new QLabel(this);
    lbInfo->setWordWrap(true);
    btAdd = new QPushButton(QStringLiteral("Добавить"), this);
    btEdit = new QPushButton(QStringLiteral("Изменить"), this);
    btDelete = new QPushButton(QStringLiteral(" Удалить"), this);
    btClose = new QPushButton(QStringLiteral("Закрыть"), this);
    // With autoDefault on, a focused button would take Enter for itself; switched off, the key can
    // go up to keyPressEvent, which opens the editor.
    for (QPushButton *b : {btAdd, btEdit, btDelete, btClose})
        b->setAutoDefault(false);
    connect(btAdd, &QPushButton::clicked, this, &TUsersForm::btAddClick);
    connect(btEdit, &QPushButton::clicked, this, &TUsersForm::btEditClick);
    connect(btDelete, &QPushButton::clicked, this, &TUsersForm::btDeleteClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(tvUsers, &QTreeWidget::currentItemChanged, this, &TUsersForm::showAccess);
    connect(tvUsers, &QTreeWidget::itemDoubleClicked, this, &TUsersForm::btEditClick);
    auto *right = new QVBoxLayout;
    right->addWidget(lvAccess, 1);
    right->addWidget(lbInfo);
    auto *top = new QHBoxLayout;
    top->addWidget(tvUsers, 2);
    top->addLayout(right, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btAdd);
    buttons->addWidget(btEdit);
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(760, 480);
    load();
}

// Returns 0 when no row is current. The callers treat 0 as nobody, so a stored user must not have
// that id.
int TUsersForm::currentUserId() const {
    QTreeWidgetItem *item = tvUsers->currentItem();
    return item ? item->data(0, IdRole).toInt() : 0;
}

// Rebuilds the list and selects the user in rememberedId_, or the first row when that id is not
// listed. clear() deletes the old items, so item pointers taken before this call are invalid after
// it.
void TUsersForm::load() {
    tvUsers->clear();
    QTreeWidgetItem *remembered = nullptr;
    for (const UserListItem &u : LoadUsers(dm().pFIBDb)) {
        auto *item = new QTreeWidgetItem(tvUsers, {u.name});
        item->setData(0, IdRole, u.id);
        item->setData(0, VersionRole, u.version);
        if (u.id == rememberedId_)
            remembered = item;
    }
    tvUsers->setCurrentItem(remembered ? remembered : tvUsers->topLevelItem(0));
    // An empty list gives no currentItemChanged, so the panel is refreshed here directly; with
    // users present, the signal from setCurrentItem has already filled it once.
    showAccess();
}

void TUsersForm::showAccess() {
    lvAccess->clear();
    lbInfo->clear();
    lbInfo->setVisible(false);
    const int id = currentUserId();
    if (id == 0)
        return;
    UserAccess access;
    LoadUserAccess(dm().pFIBDb, id, access);
    for (const AccessItem &a : access.items) {
        auto *item = new QTreeWidgetItem(lvAccess, {a.caption, a.descr});
        item->setIcon(0, StateIcon(a.image));
    }
    lbInfo->setText(access.info);
    lbInfo->setVisible(!access.info.isEmpty());
}

void TUsersForm::edit(int id) {
    TUserEditor editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        rememberedId_ = editor.userId();
    load(); // also after a save refused over a user deleted meanwhile
}

void TUsersForm::btAddClick() { edit(0); }

void TUsersForm::btEditClick() {
    // Without this test, pressing the button with no row selected would call edit(0) and open the
    // editor for a new user.
    if (currentUserId() != 0)
        edit(currentUserId());
}

void TUsersForm::btDeleteClick() {
    QTreeWidgetItem *item = tvUsers->currentItem();
    if (!item)
        return;
    // The neighbour is looked up before load() destroys the items. With users A, B and C, deleting
    // B selects C; deleting C finds no next row, so nextId is 0 and load falls back to A.
    const int index = tvUsers->indexOfTopLevelItem(item);
    QTreeWidgetItem *next = tvUsers->topLevelItem(index + 1);
    const int nextId = next ? next->data(0, IdRole).toInt() : 0;
    // The version is the one read when the list was loaded. On a false result the same id stays
    // remembered, so the reload selects that user again if still listed.
    if (!DeleteUser(dm().pFIBDb, currentUserId(), item->data(0, VersionRole))) {
        rememberedId_ = currentUserId();
        load(); // a user another user changed meanwhile, as stored
        return;
    }
    rememberedId_ = nextId;
    load();
}

void TUsersForm::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Insert:
        btAddClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btEditClick();
        return;
    case Qt::Key_Delete:
        btDeleteClick();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

TUserEditor::TUserEditor(int userId, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Свойства пользователя"));
    edName = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPasswordAgain = new QLineEdit(this);
    for (QLineEdit *e : {edPassword, edPasswordAgain}) {
        e->setMaxLength(8);
        e->setEchoMode(QLineEdit::Password);
    }
    edInfo = new QLineEdit(this);
    LimitToColumns(dm().pFIBDb, QStringLiteral("USERS"), {{edName, "NAME"}, {edInfo, "INFO"}});
    lvRights = listWidget(this, {QStringLiteral("Превилегия"), QStringLiteral("Описание")},
                          QStringLiteral("Свойства пользователя.Превилегии"));
    lvModules = listWidget(this,
                           {QStringLiteral("Модуль (сокр. имя)"), QStringLiteral("Название"),
                            QStringLiteral("Руч.ввод")},
                           QStringLiteral("Свойства пользователя.Модули"));
    tvReports = newTree(this);
    tvTrends = newTree(this);
    pages = new QTabWidget(this);
    pages->addTab(lvRights, QStringLiteral("Превилегии"));
    pages->addTab(lvModules, QStringLiteral("Модули"));
    pages->addTab(tvReports, QStringLiteral("Отчеты"));
    pages->addTab(tvTrends, QStringLiteral("Тренды"));
    btSave = new QPushButton(QStringLiteral("Запись"), this);
    btSave->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btSave, &QPushButton::clicked, this, &TUserEditor::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvModules, &QTreeWidget::itemDoubleClicked, this, &TUserEditor::moduleDoubleClicked);
    // Mouse events of a tree are delivered to its viewport, so the filter is installed there and
    // not on the tree itself.
    tvReports->viewport()->installEventFilter(this);
    tvTrends->viewport()->installEventFilter(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ФИО"), edName);
    form->addRow(QStringLiteral("Пароль"), edPassword);
    form->addRow(QStringLiteral("Повтор ввода"), edPasswordAgain);
    form->addRow(QStringLiteral("Описание"), edInfo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages, 1);
    layout->addLayout(ButtonsAtRight({btSave, btCancel}));
    resize(620, 560);

    load(userId);
    edName->setFocus();
}

// Starts from a blank UserEdit, adds the available choices, then the stored user for an id above
// 0; a new user gets the choices alone. userId is passed by value, so load(edit_.id) keeps its
// number after edit_ is reset. The password fields are left as they are.
void TUserEditor::load(int userId) {
    edit_ = UserEdit{};
    for (QTreeWidget *list : {lvRights, lvModules, tvReports, tvTrends})
        list->clear();
    LoadUserChoices(dm().pFIBDb, edit_);
    if (userId > 0)
        LoadUser(dm().pFIBDb, userId, edit_);
    edName->setText(edit_.name);
    edInfo->setText(edit_.info);
    fillLists();
}

// Adds one row per right and module in the order of edit_, which btSaveClick relies on to match
// them by index. The lists must be empty on entry, as load leaves them.
void TUserEditor::fillLists() {
    for (const RightChoice &r : std::as_const(edit_.rights)) {
        auto *item = new QTreeWidgetItem(lvRights, {r.name, r.info});
        item->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
    }
    for (const ModuleChoice &m : std::as_const(edit_.modules)) {
        auto *item = new QTreeWidgetItem(
            lvModules, {m.name, m.descr, m.checked && m.input ? QStringLiteral("+") : QString()});
        item->setCheckState(0, m.checked ? Qt::Checked : Qt::Unchecked);
    }
    for (int tree : {0, 1}) {
        const GrantTree &grants = grantTree(tree);
        QList<QTreeWidgetItem *> &items = nodeItems_[tree];
        items.clear();
        for (int i = 0; i < grants.count(); ++i) {
            // A parent must have a lower index than its children, since items[n.parent] is read
            // while the list is still growing: node 3 with parent 1 goes under items[1], and a
            // negative parent makes a top-level item.
            const GrantTree::Node &n = grants.node(i);
            auto *item = n.parent < 0 ? new QTreeWidgetItem(treeWidget(tree), {n.text})
                                      : new QTreeWidgetItem(items[n.parent], {n.text});
            item->setData(0, NodeRole, i);
            items.append(item);
        }
        items[GrantTree::Root]->setExpanded(true);
        showTree(tree);
    }
}

// Sets the icon of every node, not just the clicked one, so that changes toggle makes to other
// nodes show as well. nodeItems_[tree] must match the grants index for index.
void TUserEditor::showTree(int tree) {
    const GrantTree &grants = grantTree(tree);
    for (int i = 0; i < grants.count(); ++i)
        nodeItems_[tree][i]->setIcon(
            0, StateIcon(grants.node(i).granted ? StateImage::Granted : StateImage::NotGranted));
}

void TUserEditor::toggleNode(int tree, int node) {
    grantTree(tree).toggle(node);
    showTree(tree);
}

// A click on a node's state image (just left of its text) toggles the node.
bool TUserEditor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int tree : {0, 1}) {
            if (watched != treeWidget(tree)->viewport())
                continue;
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            QTreeWidgetItem *item = treeWidget(tree)->itemAt(pos);
            if (!item)
                break;
            const QRect rect = treeWidget(tree)->visualItemRect(item);
            const int iconWidth = treeWidget(tree)->iconSize().width();
            // The rectangle starts after the indentation, so the branch arrow stays outside. With
            // an icon 16 wide and a left edge at 40, x from 40 to 60 toggles the node, while 61
            // goes on to the tree.
            if (pos.x() >= rect.left() && pos.x() <= rect.left() + iconWidth + 4) {
                toggleNode(tree, item->data(0, NodeRole).toInt());
                // Consumes the press, so the tree does not also change its selection.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The third column holds the manual input mark as text, either "+" or empty, and only a ticked
// module can have it switched. The change lives in the row alone until the save reads it.
void TUserEditor::moduleDoubleClicked(QTreeWidgetItem *item) {
    if (item->checkState(0) != Qt::Checked)
        return;
    item->setText(2, item->text(2).isEmpty() ? QStringLiteral("+") : QString());
}

void TUserEditor::btSaveClick() {
    edit_.name = edName->text();
    edit_.info = edInfo->text();
    edit_.password = edPassword->text();
    edit_.passwordAgain = edPasswordAgain->text();
    const QString problem = CheckUser(edit_);
    if (!problem.isEmpty()) {
        Dialogs::warning(problem);
        return;
    }
    const QString rename = RenameQuestion(edit_);
    // Refusing the rename puts the stored name back and ends this save; nothing is written until
    // the button is pressed again.
    if (!rename.isEmpty() && !Dialogs::confirm(rename)) {
        edName->setText(edit_.storedName);
        edName->setFocus();
        return;
    }
    // Row i stands for entry i, so the rows must keep the order in which fillLists added them.
    for (int i = 0; i < edit_.rights.size(); ++i)
        edit_.rights[i].checked = lvRights->topLevelItem(i)->checkState(0) == Qt::Checked;
    for (int i = 0; i < edit_.modules.size(); ++i) {
        const QTreeWidgetItem *item = lvModules->topLevelItem(i);
        edit_.modules[i].checked = item->checkState(0) == Qt::Checked;
        // Unticking a module leaves its "+" in the row, so the mark counts only together with the
        // tick.
        edit_.modules[i].input = edit_.modules[i].checked && item->text(2) == QLatin1String("+");
    }
    FinishGuardedSave(this, SaveUser(dm().pFIBDb, edit_), [this] { load(edit_.id); });
}
