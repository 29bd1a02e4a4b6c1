#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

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

    // A column whose typed text the caller reads: the value to store, or the user's words why
    // the text is refused. Its editor is a line edit; Enter or Tab on refused text shows the
    // words and keeps the cell in edit, and refused text is never stored.
    struct Reading {
        QVariant value;
        QString refusal;
    };
    using Reader = std::function<Reading(const QModelIndex &index, const QString &text)>;
    void setReader(int column, Reader reader);

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

  protected:
    bool eventFilter(QObject *object, QEvent *event) override;

  private:
    QString cellText(const QModelIndex &index, const QVariant &value) const;
    // The refusal of a reader column's open editor; empty when its text reads.
    QString refusalOf(QWidget *editor) const;

    DataSetModel &model_;
    QHash<int, QString> dateFormats_;
    QHash<int, int> decimals_;
    QHash<int, Qt::Alignment> alignments_;
    QHash<int, Reader> readers_;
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
