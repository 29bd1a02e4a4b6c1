/*
 * Shows a data set to Qt's views without copying its rows: cells are read from the set on each
 * request, and row numbers here are the set's own. The set's signals drive the model's reset,
 * insert, remove and change notices. An edit travels the other way, through setData into the set,
 * and setData announces nothing itself.
 */
#include "db/DataSetModel.h"

#include "base/Errors.h"
#include "db/DataSet.h"

DataSetModel::DataSetModel(DataSet &set, QList<DataSetColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), set_(set), columns_(std::move(columns)) {
    // Qt wants the begin call before the rows change and the end call after, so the set has to
    // emit both signals of a pair around each change.
    connect(&set_, &DataSet::aboutToReset, this, &DataSetModel::beginResetModel);
    connect(&set_, &DataSet::reset, this, &DataSetModel::endResetModel);
    connect(&set_, &DataSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&set_, &DataSet::rowInserted, this, &DataSetModel::endInsertRows);
    connect(&set_, &DataSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&set_, &DataSet::rowRemoved, this, &DataSetModel::endRemoveRows);
    connect(&set_, &DataSet::rowChanged, this, [this](int row) {
        // A negative index names no row, so there is no cell to announce.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // A reloaded look-up list may name the keys differently.
    for (const DataSetColumn &column : std::as_const(columns_)) {
        if (column.lookup.list) {
            connect(column.lookup.list, &DataSet::reset, this, [this] {
                // The whole table is announced, not just this column; without rows there would be
                // no valid corner index.
                if (rowCount() > 0)
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
        }
    }
}

const LookupColumn *DataSetModel::lookup(int column) const {
    // The pointer returned leads into columns_, which only the constructor fills, so it holds for
    // the model's lifetime. The column must be in range.
    const LookupColumn &lookup = columns_.at(column).lookup;
    return lookup.list ? &lookup : nullptr;
}

QString DataSetModel::lookupText(const LookupColumn &lookup, const QVariant &key) {
    const DataSet &list = *lookup.list;
    const int keyColumn = list.fieldIndex(lookup.keyField);
    const int textColumn = list.fieldIndex(lookup.textField);
    if (keyColumn < 0 || textColumn < 0)
        return {};
    // A linear search run for each cell shown; the first match wins. A NULL key finds only a list
    // row whose key is NULL.
    for (int i = 0; i < list.rowCount(); ++i) {
        if (SameDbValue(list.row(i).at(keyColumn), key))
            return list.row(i).at(textColumn).toString();
    }
    return {};
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : set_.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const DataSetColumn &column = columns_.at(index.column());
    const int field = set_.fieldIndex(column.field);
    // A column whose field the select does not return shows blank cells.
    if (field < 0)
        return {};
    const QVariant value = set_.row(index.row()).at(field);
    // Only the display gets the text; the edit role falls through to the raw key, which setData
    // writes back.
    if (role == Qt::DisplayRole && column.lookup.list)
        return lookupText(column.lookup, value);
    return value;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // Must come before setValue, which writes to the current row. If posting another row's
        // edit throws here, the new value is not written.
        set_.setCurrentRow(index.row());
        set_.setValue(columns_.at(index.column()).field, value);
    } catch (const Error &) {
        return false;
    }
    return true;
}

int DataSetModel::textLength(int column) const {
    // The range test has to stand before lookup(), which indexes columns_ unchecked.
    if (column < 0 || column >= columns_.size() || lookup(column))
        return 0;
    return set_.fieldLength(columns_.at(column).field);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A row being inserted can be filled in even when the set has no update statement.
    const bool newRow = set_.state() == DataSet::State::Insert && index.row() == set_.currentRow();
    if (columns_.at(index.column()).editable && (newRow || set_.canUpdate()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size())
        return columns_.at(section).caption;
    // Row headers, other roles and sections out of range get Qt's defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
}

double DataSetModel::columnSum(int column) const {
    const int field = set_.fieldIndex(columns_.at(column).field);
    double sum = 0;
    if (field < 0)
        return sum;
    // row() gives the pending edit for the current row, so the sum includes values not yet posted.
    for (int i = 0; i < set_.rowCount(); ++i)
        sum += set_.row(i).at(field).toDouble();
    return sum;
}

QList<SortMarker> DataSetModel::selectSortMarkers() const {
    QList<SortMarker> markers;
    for (const SortMarker &marker : sortMarkers_) {
        // Positions differ between model and select: model column 0 showing the select's third
        // field becomes 2. Markers without a field are dropped, the rest keep their order.
        const int field = set_.fieldIndex(columns_.at(marker.column).field);
        if (field >= 0)
            markers.append({field, marker.descending});
    }
    return markers;
}

void SortDataSetByGrid(DataSetModel &model) {
    SortDataSetByGrid(model.dataSet(), model.selectSortMarkers());
}
