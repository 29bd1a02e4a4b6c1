#pragma once

#include <QDialog>

#include <memory>

class DataSet;
class DataSetModel;
class QAction;
class QTableView;

// "Переменные отчетов": the global report variables in an editable grid. Closing commits what
// the set still holds and reloads the variables, so the next refresh of a report sees them.
class TwndReportVarsForm : public QDialog {
    Q_OBJECT

  public:
    explicit TwndReportVarsForm(QWidget *parent = nullptr);
    ~TwndReportVarsForm() override;

    DataSet &dsReportVars() { return *set_; }
    QTableView *grid;
    QAction *acAdd;
    QAction *acDelete;
    QAction *acApply;
    QAction *acRefresh;

  protected:
    void done(int result) override;

  private:
    void updateActions();

    std::unique_ptr<DataSet> set_;
    DataSetModel *model_ = nullptr;
};

// Opens the window modally over parent.
void ShowReportVarsForm(QWidget *parent);
