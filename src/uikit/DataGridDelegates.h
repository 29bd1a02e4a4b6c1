#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QTableView;
class DataSetModel;

// Cell editors and display of grids over DataSetModel: date-times in a fixed format, numbers
// with a fixed count of decimals, look-up columns as a combo box of the list's texts.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit DataGridDelegate(DataSetModel &model, QObject *parent = nullptr);

    // Display format of a date-time column ("dd.MM.yyyy hh:mm").
    void setDateTimeFormat(int column, const QString &format);
    // Decimals shown and typed in a number column (right-aligned).
    void setDecimals(int column, int decimals);
    void setAlignment(int column, Qt::Alignment alignment);

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

  private:
    QString cellText(const QModelIndex &index, const QVariant &value) const;

    DataSetModel &model_;
    QHash<int, QString> dateFormats_;
    QHash<int, int> decimals_;
    QHash<int, Qt::Alignment> alignments_;
};

// A one-row strip under a grid showing the sums of chosen columns, kept as wide as the grid's
// columns; refresh() after the data changed (it follows the model's own signals too).
class DataGridFooter : public QWidget {
    Q_OBJECT

  public:
    DataGridFooter(QTableView *grid, DataSetModel &model, QWidget *parent = nullptr);

    void setSumColumn(int column, int decimals);
    void refresh();
    QString text(int column) const;

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void layoutCells();

    QTableView *grid_;
    // The model may go before the grid's widgets do (a view drops its model first); the strip
    // then shows no cells.
    QPointer<DataSetModel> model_;
    QHash<int, int> sums_; // column -> decimals
    QList<class QLabel *> cells_;
};
