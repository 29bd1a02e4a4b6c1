#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "Тренды": every row of TRENDS, sorted by name; new, edit (double click), delete, export of
// all into a chosen folder.
class TTrendListForm : public QDialog {
    Q_OBJECT

  public:
    explicit TTrendListForm(QString iniPath, QWidget *parent = nullptr);

    // Reads the list again and selects the trend id (or the row at the same place).
    void reload(qint32 selectId);
    qint32 selectedId() const; // -1 when none

    void newTrend();
    void editTrend();
    void deleteTrend();
    void exportAll();

    QTreeWidget *lvTrends;
    QPushButton *btNew, *btDelete, *btExportAll, *btClose;

  private:
    void select(qint32 id);
    void openEditor(qint32 id);

    QString iniPath_;
};

// Opens the list modally over parent; iniPath is the settings file.
void ShowTrendListForm(QWidget *parent, const QString &iniPath);
