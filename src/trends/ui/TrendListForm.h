#pragma once

#include "uikit/ItemListForm.h"

// "Тренды": every row of TRENDS, sorted by name; new, edit (double click), delete, export of
// all into a chosen folder.
class TTrendListForm : public TItemListForm {
    Q_OBJECT

  public:
    explicit TTrendListForm(QString iniPath, QWidget *parent = nullptr);

    // Reads the list again and selects and focuses the trend (when listed).
    void reload(qint32 selectId);
    qint32 selectedId() const; // -1 when none

    void newTrend();
    void editTrend();
    void deleteTrend();
    void exportAll();

    QTreeWidget *const lvTrends = items;

  private:
    void openEditor(qint32 id);

    QString iniPath_;
};

// Opens the list modally over parent; iniPath is the settings file.
void ShowTrendListForm(QWidget *parent, const QString &iniPath);
