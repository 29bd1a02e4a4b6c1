/*
 * Keeps the result of a select in memory and writes changes back one row at a time. load() fetches
 * all rows in a short read transaction; an edit then lives in pending_, with the old values in
 * before_, until post() writes it in a transaction of its own or cancel() drops it. Moving to
 * another row posts first, and open detail sets reload whenever the master's current row changes
 * through a move, a removal or a reopening. The signals come in pairs around each change of rows_,
 * so a view can follow.
 */
#include "db/DataSet.h"

#include "db/Fb.h"
#include "db/GenerateId.h"
#include "db/RowGuard.h"
#include "db/TransactionScope.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

DataSet::DataSet(fb::Database &db, const QStringList &readParams, const QStringList &writeParams,
                 QObject *parent)
    : QObject(parent), db_(db), read_(db, readParams), write_(db, writeParams) {}

// Both ends of the link are cleared, so master and detail may be destroyed in either order.
DataSet::~DataSet() {
    if (master_)
        master_->details_.removeOne(this);
    for (DataSet *detail : std::as_const(details_))
        detail->master_ = nullptr;
}

// Names are kept in upper case, the form in which bind() has to find them.
void DataSet::setParam(const QString &name, const QVariant &value) {
    params_.insert(name.toUpper(), value);
}

QVariant DataSet::param(const QString &name) const { return params_.value(name.toUpper()); }

void DataSet::setMaster(DataSet *master, const QString &masterField, const QString &paramName) {
    if (master_)
        master_->details_.removeOne(this);
    master_ = master;
    masterField_ = masterField;
    masterParam_ = paramName;
    if (master_)
        master_->details_.append(this);
}

void DataSet::requireOpen() const {
    if (!isOpen())
        throw Error(QStringLiteral("Data set is not open"));
}

void DataSet::setState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

// The row being edited is shown with its unposted values, and locate() searches those too.
const DataSetRow &DataSet::row(int index) const {
    return index == current_ && isEditing() ? pending_ : rows_.at(index);
}

// Binds every parameter of the statement by name: OLD_<FIELD> from the values before editing,
// <FIELD> from the row, anything else from the set's parameters. A name nobody knows is an error
// in the statement text, not a NULL.
void DataSet::bind(fb::Statement &st, const DataSetRow *row) const {
    const QStringList names = st.paramNames();
    // A name often occurs twice in one statement; the set binds it once. For an update of PRODUCT,
    // OLD_NAME loses its four-letter prefix and is read from before_, while NAME comes from the
    // row. load() passes no row, so there only the set's parameters count.
    for (const QString &name : QSet<QString>(names.begin(), names.end())) {
        if (row && name.startsWith(QLatin1String("OLD_")) && before_.hasField(name.mid(4)))
            st.setParam(name, before_.value(name.mid(4)));
        else if (row && row->hasField(name))
            st.setParam(name, row->value(name));
        else if (params_.contains(name))
            st.setParam(name, params_.value(name));
        else
            throw Error(QStringLiteral("No value for parameter %1").arg(name));
    }
}

void DataSet::load() {
    fb::TransactionScope scope(read_);
    fb::Statement st(read_, selectSql_);
    bind(st, nullptr);
    st.execute();
    QStringList fields;
    QList<int> lengths;
    for (int i = 0; i < st.columnCount(); ++i) {
        fields.append(st.columnName(i));
        lengths.append(st.textLength(i));
    }
    QList<DataSetRow> rows;
    while (st.fetch()) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values.append(st.value(i));
        rows.append(DataSetRow(fields, values));
    }
    st.close();
    scope.commit();
    // The members are replaced only after everything was read and committed, so a failed load
    // leaves them as they were.
    fields_ = fields;
    lengths_ = lengths;
    rows_ = rows;
}

// An unknown field has index -1, for which the list gives 0.
int DataSet::fieldLength(const QString &field) const { return lengths_.value(fieldIndex(field)); }

void DataSet::open() {
    if (isOpen())
        return;
    if (master_)
        setParam(masterParam_, master_->value(masterField_));
    emit aboutToReset();
    try {
        load();
    } catch (...) {
        // Views were told that a reset began and must also hear of its end when loading fails.
        emit reset();
        throw;
    }
    current_ = rows_.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit reset();
    emit currentChanged(current_);
    // Only details already open reload; the others read the master's value when they are opened.
    for (DataSet *detail : std::as_const(details_))
        detail->followMaster();
}

// Unposted changes are discarded, not written. Details keep their rows until the master is opened
// again.
void DataSet::close() {
    if (!isOpen())
        return;
    emit aboutToReset();
    rows_.clear();
    current_ = -1;
    pending_ = before_ = DataSetRow();
    for (fb::Transaction *trn : {&read_, &write_})
        fb::CommitOrRollback(*trn);
    setState(State::Inactive);
    emit reset();
}

void DataSet::reopen() {
    close();
    open();
}

void DataSet::followMaster() {
    if (!isOpen())
        return;
    // The master has already moved on, but the unposted row still carries the master key it was
    // given in append(), so it is saved under the old master row.
    if (isEditing())
        post();
    reopen();
}

void DataSet::setCurrentRow(int index) {
    requireOpen();
    if (index == current_)
        return;
    if (index < 0 || index >= rowCount())
        throw Error(QStringLiteral("Row %1 out of range").arg(index));
    // The edit belongs to the current row, so it is written before current_ changes. If post()
    // throws, the set stays on that row with the edit open.
    if (isEditing())
        post();
    current_ = index;
    emit currentChanged(current_);
    for (DataSet *detail : std::as_const(details_))
        detail->followMaster();
}

bool DataSet::locate(const QString &field, const QVariant &value) {
    requireOpen();
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    for (int i = 0; i < rowCount(); ++i) {
        if (SameDbValue(row(i).at(column), value)) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

QVariant DataSet::value(const QString &field) const {
    if (current_ < 0)
        return {};
    return row(current_).value(field);
}

void DataSet::setValue(const QString &field, const QVariant &value) {
    if (!isEditing())
        edit();
    pending_.setValue(field, value);
    emit rowChanged(current_);
}

// Nothing reaches the database yet: the new row exists only in memory, and cancel() takes it out
// again.
void DataSet::append() {
    requireOpen();
    if (!canInsert())
        throw Error(QStringLiteral("Data set is read-only"));
    if (isEditing())
        post();
    DataSetRow fresh(fields_);
    // The new detail row is tied to its master through the field of the same name, if the detail
    // has one.
    if (master_ && fresh.hasField(masterField_))
        fresh.setValue(masterField_, master_->value(masterField_));
    const int index = rowCount();
    emit rowAboutToBeInserted(index);
    rows_.append(fresh);
    pending_ = fresh;
    before_ = DataSetRow(fields_);
    current_ = index;
    setState(State::Insert);
    emit rowInserted(index);
    emit currentChanged(current_);
}

void DataSet::edit() {
    requireOpen();
    if (isEditing())
        return;
    if (!canUpdate())
        throw Error(QStringLiteral("Data set is read-only"));
    if (current_ < 0)
        throw Error(QStringLiteral("No current row"));
    pending_ = before_ = rows_.at(current_);
    setState(State::Edit);
}

qint64 DataSet::runWrite(const QString &sql, const DataSetRow &row, DataSetRow *returned) {
    fb::TransactionScope scope(write_);
    fb::Statement st(write_, sql);
    bind(st, &row);
    st.execute();
    // Takes over what a RETURNING clause delivers, such as the IDPAIR that a trigger gave to a new
    // MPAIR row.
    if (returned && st.columnCount() > 0 && st.fetch()) {
        for (int i = 0; i < st.columnCount(); ++i) {
            if (returned->hasField(st.columnName(i)))
                returned->setValue(st.columnName(i), st.value(i));
        }
    }
    const qint64 rows = st.rowsAffected();
    st.close();
    scope.commit();
    return rows;
}

void DataSet::post() {
    if (!isEditing())
        return;
    const bool inserting = state_ == State::Insert;
    // Works on a copy: pending_ stays untouched until the write succeeds, so after an error the
    // user can correct the row and post again.
    DataSetRow held = pending_;
    for (const QString &field : std::as_const(nullIfEmpty_)) {
        const int i = held.indexOf(field);
        if (i >= 0 && held.at(i).typeId() == QMetaType::QString && held.at(i).toString().isEmpty())
            held.setAt(i, QVariant());
    }
    if (inserting && !generator_.isEmpty() && held.value(keyField_).isNull())
        held.setValue(keyField_, GenerateId(db_, generator_));
    // Two versions from here on: written goes to the database, converted by beforePost, while held
    // keeps the display values and becomes the row in memory.
    DataSetRow written = held;
    if (beforePost)
        beforePost(written);
    // An update that matches no row lost against another change. If NAME was read as "A" and is
    // now "B", the condition on OLD_NAME fails, the count is 0, and rowStillThere() tells a
    // changed row from a deleted one.
    if (runWrite(inserting ? insertSql_ : updateSql_, written, inserting ? &held : nullptr) == 0 &&
        !inserting)
        throw RowConflict(rowStillThere() ? RowWrite::Changed : RowWrite::Gone);

    // The row is not read again, so columns computed by the select keep the value they had unless
    // someone set them.
    rows_[current_] = held;
    pending_ = before_ = DataSetRow();
    setState(State::Browse);
    emit rowChanged(current_);
    if (afterPost)
        afterPost(held);
}

// The delete's condition names the row being edited; without one the row counts as there.
bool DataSet::rowStillThere() {
    static const QRegularExpression deleteFrom(QStringLiteral("^\\s*DELETE\\s+FROM\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!deleteSql_.contains(deleteFrom))
        return true;
    // "DELETE FROM PRODUCT WHERE IDPROD = :OLD_IDPROD" becomes "SELECT 1 FROM PRODUCT WHERE IDPROD
    // = :OLD_IDPROD". Only the condition counts, so a delete by key finds the row whatever its
    // other columns hold now.
    QString probe = deleteSql_;
    probe.replace(deleteFrom, QStringLiteral("SELECT 1 FROM "));
    fb::TransactionScope scope(read_);
    fb::Statement st(read_, probe);
    bind(st, &before_);
    st.execute();
    const bool there = st.fetch();
    st.close();
    scope.commit();
    return there;
}

void DataSet::dropRow(int index) {
    emit rowAboutToBeRemoved(index);
    rows_.removeAt(index);
    // The index stays and so names the following row; past the end it steps back. Removing row 2
    // of 3 gives min(2, 1) = 1, and removing the only row gives -1, no current row.
    current_ = std::min(current_, rowCount() - 1);
    emit rowRemoved(index);
    emit currentChanged(current_);
    for (DataSet *detail : std::as_const(details_))
        detail->followMaster();
}

void DataSet::cancel() {
    if (!isEditing())
        return;
    const bool inserting = state_ == State::Insert;
    pending_ = before_ = DataSetRow();
    // Must precede dropRow(): while the set is in an editing state, row() would answer with the
    // pending row just cleared.
    setState(State::Browse);
    if (inserting)
        dropRow(current_);
    else
        emit rowChanged(current_);
}

void DataSet::remove() {
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (!canDelete())
        throw Error(QStringLiteral("Data set is read-only"));
    if (current_ < 0)
        throw Error(QStringLiteral("No current row"));
    cancel();
    // The delete names its row through OLD_ parameters, which bind() reads from before_. It is
    // cleared again on both paths, as no edit is open.
    before_ = rows_.at(current_);
    qint64 deleted = 0;
    try {
        deleted = runWrite(deleteSql_, before_, nullptr);
    } catch (...) {
        before_ = DataSetRow();
        throw;
    }
    before_ = DataSetRow();
    // The row leaves the list even when the database no longer had it; the conflict is raised only
    // after that.
    dropRow(current_);
    if (deleted == 0) // gone before: the set follows, the user is to hear of it
        throw RowConflict(RowWrite::Gone);
}
