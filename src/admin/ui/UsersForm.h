#pragma once

#include "admin/UserStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Пользователи": the users, and what the selected one holds.
class TUsersForm : public QDialog {
    Q_OBJECT

  public:
    explicit TUsersForm(QWidget *parent = nullptr);

    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    int currentUserId() const;

    QTreeWidget *tvUsers;
    QTreeWidget *lvAccess;
    QLabel *lbInfo;
    QPushButton *btAdd;
    QPushButton *btEdit;
    QPushButton *btDelete;
    QPushButton *btClose;

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void load();
    void showAccess();
    void edit(int id);

    int rememberedId_ = 0;
};

// "Свойства пользователя".
class TUserEditor : public QDialog {
    Q_OBJECT

  public:
    // userId 0: a new user.
    explicit TUserEditor(int userId, QWidget *parent = nullptr);
    int userId() const { return edit_.id; }

    void btSaveClick();
    // Toggles a node of a grant tree (0 reports, 1 trends) as a click on its state image does.
    void toggleNode(int tree, int node);

    QLineEdit *edName;
    QLineEdit *edPassword;
    QLineEdit *edPasswordAgain;
    QLineEdit *edInfo;
    QTabWidget *pages;
    QTreeWidget *lvRights;
    QTreeWidget *lvModules;
    QTreeWidget *tvReports;
    QTreeWidget *tvTrends;
    QPushButton *btSave;
    QPushButton *btCancel;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The editor's lists and fields as the database holds them.
    void load(int userId);
    void fillLists();
    void showTree(int tree);
    void moduleDoubleClicked(QTreeWidgetItem *item);
    GrantTree &grantTree(int tree) { return tree == 0 ? edit_.reports : edit_.trends; }
    QTreeWidget *treeWidget(int tree) const { return tree == 0 ? tvReports : tvTrends; }

    UserEdit edit_;
    QList<QTreeWidgetItem *> nodeItems_[2];
};
