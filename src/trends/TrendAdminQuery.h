#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace fb {
class Statement;
class Transaction;
} // namespace fb

// The trend editor's test of a series query while "Откр" is down: run on the extra database the
// alias text names (when it is not empty and connects), else on the main database, in a
// read-committed transaction of its own that ends with the model. Rows are read as a view asks
// for them (canFetchMore/fetchMore): the first batch at once, the next ones as the view scrolls
// down, so that a query of millions of rows costs what is shown, not what it holds.
class TrendTestRowsModel : public QAbstractTableModel {
  public:
    static constexpr int Batch = 256;

    // Throws Error with the server's message.
    TrendTestRowsModel(const QString &sql, const QString &aliasText, QObject *parent = nullptr);
    ~TrendTestRowsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Time stamps as "dd.mm.yyyy hh.nn.ss".
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // A read that fails (the server gone) ends the rows there; the reason goes to error.log.
    void fetchMore(const QModelIndex &parent) override;

  private:
    void closeQuery();

    std::unique_ptr<fb::Transaction> trn_;
    std::unique_ptr<fb::Statement> query_;
    QStringList columns_;
    QList<QStringList> rows_;
    bool atEnd_ = false;
};

// The user tables of the same connection, by name, to help writing a query.
QStringList ReadTrendTableNames(const QString &aliasText);
