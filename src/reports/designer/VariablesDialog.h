#pragma once

#include "reports/engine/ReportModel.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace report::design {

// "Переменные отчета": the report's variables and the categories that head them, in order.
// A category is stored as a name beginning with a blank; here it is a tick.
class VariablesDialog : public QDialog {
    Q_OBJECT

  public:
    VariablesDialog(std::vector<Variable> variables, QWidget *parent = nullptr);
    const std::vector<Variable> &variables() const { return variables_; }

    QListWidget *list = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *value = nullptr;
    QCheckBox *category = nullptr;
    QPushButton *addVariable = nullptr, *addCategory = nullptr, *remove = nullptr, *up = nullptr,
                *down = nullptr;

    void accept() override; // refuses empty and repeated names

  private:
    void fill(int current);
    void showCurrent();
    void storeCurrent();
    void add(bool isCategory);
    void move(int by);

    std::vector<Variable> variables_;
    bool showing_ = false;
};

} // namespace report::design
