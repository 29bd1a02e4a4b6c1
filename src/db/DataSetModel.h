#pragma once

#include "db/DataSetSort.h"

#include <QAbstractTableModel>

class DataSet;

// A key column shown as the text a read-only look-up list gives for it.
struct LookupColumn {
    DataSet *list = nullptr;
    QString keyField;
    QString textField;
};

struct DataSetColumn {
    QString field;
    QString caption;
    bool editable = true;
    LookupColumn lookup; // list == nullptr: a plain column
};

// A table over a data set: the chosen fields as columns with captions. Editing a cell makes its
// row current and edits the set (a pending edit of another row is posted first); look-up
// columns show the list's text and edit the key. Sort markers name columns of this model.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    DataSetModel(DataSet &set, QList<DataSetColumn> columns, QObject *parent = nullptr);

    DataSet &dataSet() const { return set_; }
    const DataSetColumn &column(int index) const { return columns_.at(index); }
    // nullptr for a plain column; the list feeds a combo box editor.
    const LookupColumn *lookup(int column) const;
    // The most characters a cell editor of the column takes: its field's column length for a
    // plain column, 0 (no limit) otherwise.
    virtual int textLength(int column) const;
    // The text the look-up list gives for key; empty when the list has no such key.
    static QString lookupText(const LookupColumn &lookup, const QVariant &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The footer sum of a numeric column (NULLs count as nothing).
    double columnSum(int column) const;

    void setSortMarkers(const QList<SortMarker> &markers) { sortMarkers_ = markers; }
    const QList<SortMarker> &sortMarkers() const { return sortMarkers_; }
    // The markers with model columns turned into the select's column positions.
    QList<SortMarker> selectSortMarkers() const;

  private:
    DataSet &set_;
    QList<DataSetColumn> columns_;
    QList<SortMarker> sortMarkers_;
};

// Sorts the model's data set by the model's sort markers.
void SortDataSetByGrid(DataSetModel &model);
