#pragma once

#include "uikit/ModeView.h"

#include <QObject>

#include <functional>
#include <memory>

class DataGridFooter;
class DataSetModel;
class ManualInput;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The "Ручной ввод" mode: the tree of the user's input modules; for the chosen module the date,
// the shift, the shift total with "Запись", and the grid of the shift's hourly rows.
class TInputViewForm : public QObject, public ModeView {
    Q_OBJECT

  public:
    // settingsFile names the program's settings file (for the "Ввод данных" values).
    TInputViewForm(QWidget *parent, std::function<QString()> settingsFile);
    ~TInputViewForm() override;

    QWidget *panel() override { return panel_; }
    bool OnLogin() override;
    void OnLogout() override;
    void RefreshData() override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override;

    // The parts a test drives.
    QTreeWidget *tree() const { return tree_; }
    QWidget *inputPanel() const { return inputPanel_; }
    QDateEdit *dateEdit() const { return date_; }
    QComboBox *shiftList() const { return shifts_; }
    QLineEdit *kgEdit() const { return kg_; }
    QLineEdit *countEdit() const { return count_; }
    QTableView *grid() const { return grid_; }
    DataGridFooter *footer() const { return footer_; }
    QPushButton *button(const QString &caption) const;

  protected:
    // Escape in the grid drops the changes of the row being edited, as it does in the cell.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildPanel();
    void selectNode(QTreeWidgetItem *item);
    void showState();
    void enterHourValues();

    QWidget *panel_;
    std::function<QString()> settingsFile_;
    std::unique_ptr<ManualInput> input_;
    std::unique_ptr<DataSetModel> model_;
    QSplitter *splitter_ = nullptr;
    QTreeWidget *tree_ = nullptr;
    QWidget *inputPanel_ = nullptr;
    QLabel *moduleText_ = nullptr;
    QDateEdit *date_ = nullptr;
    QComboBox *shifts_ = nullptr;
    QLineEdit *kg_ = nullptr;
    QLineEdit *count_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *apply_ = nullptr;
    QTableView *grid_ = nullptr;
    DataGridFooter *footer_ = nullptr;
    int treeWidth_ = 200;
};
