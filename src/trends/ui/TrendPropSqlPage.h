#pragma once

#include "trends/TrendRec.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TrendTestRowsModel;

// The trend editor's page "SQL запросы": a series selector, the series' SQL ("SQL текст") and a
// test of it ("Тест запроса") with the parameter panel of the trend, "Gnr Sql" (the expanded
// text), "Откр" (the rows of the expanded query in a grid) and "Таблицы".
class TrendPropSqlPage : public QWidget {
    Q_OBJECT

  public:
    // series: the editor's series, written at once when the SQL text is edited; alias: the
    // editor's alias field; paramList: the editor's current parameter list.
    TrendPropSqlPage(QList<TTrendSeriesRec> &series, QLineEdit *alias,
                     std::function<QString()> paramList, QWidget *parent = nullptr);
    ~TrendPropSqlPage() override;

    // Refills the selector with the series names and selects listRow (or keeps its position),
    // clamped to the list.
    void refill(int listRow);

    QComboBox *cbSeries;
    QTabWidget *tabs;
    QPlainTextEdit *edSql;
    QWidget *pnTest;
    QPushButton *btGnrSql, *btOpen, *btTables;
    QPlainTextEdit *mmTest;
    QTableView *grTest;

    void generateSql();
    void setOpen(bool open);
    void showTables();

  private:
    void showSeries(int index);
    QString expandedSql() const; // throws
    void showGrid(bool grid);

    QList<TTrendSeriesRec> &series_;
    QLineEdit *alias_;
    std::function<QString()> paramList_;
    bool filling_ = false;
    std::unique_ptr<TrendTestRowsModel> testRows_; // while "Откр" is down
};
