#pragma once

#include <QDialog>

#include <memory>

class DataSet;
class DataSetModel;
class QAction;
class QTableView;

// "Переменные отчетов": the global report variables in an editable grid. Closing commits what
// the set still holds and reloads the variables, so the next refresh of a report sees them; a
// row the database refuses keeps the window open with the reason shown.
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
    // Posts the row being edited; false after the refusal was shown (the edit stays).
    bool post();

    std::unique_ptr<DataSet> set_;
    DataSetModel *model_ = nullptr;
};

// Opens the window modally over parent.
void ShowReportVarsForm(QWidget *parent);
