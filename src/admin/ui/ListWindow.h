#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariant>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;

// The pattern of the modules and module-types windows: a flat list whose rows carry their id,
// the buttons "новый", "удалить", "Закрыть", editing by double-click.
class TListWindow : public QDialog {
    Q_OBJECT

  public:
    TListWindow(const QString &caption, const QStringList &columns, QWidget *parent);

    QTreeWidget *list;
    QPushButton *btNew;
    QPushButton *btDelete;
    QPushButton *btClose;

    // The row carrying id; nullptr when none does.
    QTreeWidgetItem *rowOf(int id) const;
    int currentId() const; // 0 without a selected row
    // The version of the selected row as listed; null without one.
    QVariant currentVersion() const;

  protected:
    virtual void newClick() = 0;
    virtual void editClick() = 0;
    virtual void deleteClick() = 0;
    // Removes the current row and selects the one now at its position (or the previous one).
    void removeCurrentRow();
    QTreeWidgetItem *addRow(int id, const QStringList &texts, const QVariant &version);
    void setRow(QTreeWidgetItem *item, int id, const QStringList &texts, const QVariant &version);
    void focusRow(QTreeWidgetItem *item);

    QHBoxLayout *buttons;
};
