#pragma once

#include "reports/engine/Report.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report::design {

// "Редактор текста": a text object's contents, with fields (from the data sources' queries run
// on their connections), variables and functions inserted from lists at the cursor, and the
// display format of the expression under the cursor.
class TextEditorDialog : public QDialog {
    Q_OBJECT

  public:
    TextEditorDialog(const Report &context, const QString &text, QWidget *parent = nullptr);
    QString text() const;

    QPlainTextEdit *editor = nullptr;
    QTabWidget *tabs = nullptr;
    QTreeWidget *fields = nullptr, *variables = nullptr, *functions = nullptr;
    QPushButton *insert = nullptr;
    QComboBox *formatKind = nullptr;
    QComboBox *format = nullptr;
    QPushButton *applyFormat = nullptr;

    // Inserts what the item stands for at the cursor: "[FIELD]", "[VARIABLE]", "[FUNCTION()]".
    void insertItem(QTreeWidgetItem *item);

  private:
    void fillFields(const Report &context);
    void fillVariables(const Report &context);
    void fillFunctions();
    void cursorMoved();
    void formatChosen();
};

} // namespace report::design
