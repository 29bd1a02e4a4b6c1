#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;

// The frame of the list windows of stored items (reports, trends): columns ID, name, extra
// databases and change time in the order read; buttons new, delete, export of all and close; a
// double click edits. The windows give the reads, deletes and texts.
class TItemListForm : public QDialog {
    Q_OBJECT

  public:
    QPushButton *btNew, *btDelete, *btExportAll, *btClose;

  protected:
    struct Row {
        int id = 0;
        QString name;
        QString extraDb;
        QDateTime updated;
        QVariant version = {}; // of the row as read: a delete goes only over it
    };

    TItemListForm(const QString &title, QSize size, QWidget *parent);

    QTreeWidget *const items;

    // The buttons' and the double click's actions.
    void connectActions(const std::function<void()> &onNew, const std::function<void()> &onEdit,
                        const std::function<void()> &onDelete,
                        const std::function<void()> &onExportAll);

    // Fills the list from read (an Error is logged and shown as failure) and selects and focuses
    // the row of selectId when listed.
    void showRows(const std::function<QList<Row>()> &read, const QString &failure, int selectId);
    std::optional<int> currentId() const;
    QList<int> listedIds() const;

    // Asks question; on Ok removes the current item, handing remove its id and version (an Error
    // is logged and shown as failure), and selects the row that took its place, or the new last
    // one. A row another user deleted leaves the list all the same; one another user changed
    // stays, and the list is read again with `reload`; either is said.
    void deleteCurrent(const QString &question,
                       const std::function<void(int id, const QVariant &version)> &remove,
                       const QString &failure, const std::function<void()> &reload);

    // The file the user picks for an export of all, starting in the folder remembered under
    // section/ExportAllDir of the settings file; empty when cancelled.
    QString askExportAllPath(const QString &iniPath, const QString &section, const QString &caption,
                             const QString &filter);
    // Tells the user where an export of all wrote and how many files.
    static void tellExportAll(const QString &folder, int files);
};
