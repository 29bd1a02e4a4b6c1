#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

// The parameter-list editor of the report and trend property dialogs: one row per parameter.
class TParamsFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TParamsFrame(QWidget *parent = nullptr);

    void setParamList(const QString &paramList);
    // keyword + " " + name + " " + token text + CR LF for every row.
    QString paramList() const;

    QTreeWidget *lvParams;
    QPushButton *btUp, *btDown, *btAdd, *btDelete, *btTest;

    // The parameter dialog on a row (-1: a new one, appended on OK); the edited row is
    // selected.
    void editRow(int row);
    void moveRow(int delta);
    void deleteRow();
    void test();

  private:
    void setRow(int index, const QStringList &cells);
};
