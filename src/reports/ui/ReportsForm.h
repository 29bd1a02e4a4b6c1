#pragma once

#include "uikit/ItemListForm.h"

// "Отчеты": every report row, sorted by name; new, edit (double click), delete, export of all.
class TReportsForm : public TItemListForm {
    Q_OBJECT

  public:
    explicit TReportsForm(QString iniPath, QWidget *parent = nullptr);

    // Reads the list again and selects and focuses the report (when listed).
    void reload(int selectId);
    int selectedId() const; // 0 when none

    void newReport();
    void editReport();
    void deleteReport();
    void exportAll();

    QTreeWidget *const lvReports = items;

  private:
    void openEditor(int idrep);

    QString iniPath_;
};

// Opens the list modally over parent; iniPath is the settings file.
void ShowReportsForm(QWidget *parent, const QString &iniPath);
