#pragma once

#include "reports/engine/Report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace report::design {

// "Источники данных": the report's queries with their connection ("pFIBDb" or "ds" + the alias
// of an extra database) and master; "Проверить запрос" runs the SQL on that connection and lists
// its fields. `context` supplies the connections and the variables the parameters take.
class DataSourcesDialog : public QDialog {
    Q_OBJECT

  public:
    DataSourcesDialog(const Report &context, std::vector<DataSource> sources,
                      QWidget *parent = nullptr);
    const std::vector<DataSource> &sources() const { return sources_; }

    QListWidget *list = nullptr;
    QLineEdit *name = nullptr;
    QComboBox *connection = nullptr;
    QComboBox *master = nullptr;
    QPlainTextEdit *sql = nullptr;
    QPushButton *add = nullptr, *remove = nullptr, *test = nullptr;
    QLabel *result = nullptr;
    QListWidget *fields = nullptr;

    void accept() override; // refuses empty and repeated names
    void testQuery();

  private:
    void fill(int current);
    void showCurrent();
    void storeCurrent();

    const Report &context_;
    std::vector<DataSource> sources_;
    bool showing_ = false;
};

} // namespace report::design
