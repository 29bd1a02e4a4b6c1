#pragma once

#include "params/ParamLine.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "Параметр": one row of a parameter list; the tokens one per line without their braces.
class TParamPropForm : public QDialog {
    Q_OBJECT

  public:
    explicit TParamPropForm(QWidget *parent = nullptr);

    // Shows the row: the kind whose keyword matches (without case), every group a line.
    void setRow(const ParamLine &row);
    ParamLine row() const;

    QTabWidget *tabs;
    QComboBox *cbType;
    QLineEdit *edName;
    QPlainTextEdit *mmData;
    QPlainTextEdit *mmDescription;

    // Requires a kind and a name; the focus goes to the first missing one.
    void btOkClick();
};
