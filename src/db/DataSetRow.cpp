/*
 * Keeps a record as two parallel lists, names and values, where a field's position in one is its
 * position in the other. Access by name passes through checkedIndex, so an unknown field throws
 * before a value is touched.
 */
#include "db/DataSetRow.h"

#include "base/Errors.h"

DataSetRow::DataSetRow(QStringList fields, QVariantList values)
    : fields_(std::move(fields)), values_(std::move(values)) {
    // Evens out the lengths: missing values become NULL and surplus ones are cut, so each field
    // index is valid in values_.
    values_.resize(fields_.size());
}

DataSetRow::DataSetRow(QStringList fields) : fields_(std::move(fields)) {
    values_.resize(fields_.size());
}

int FieldIndex(const QStringList &fields, const QString &field) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataSetRow::checkedIndex(const QString &field) const {
    const int index = indexOf(field);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(field));
    return index;
}

QVariant DataSetRow::value(const QString &field) const { return values_.at(checkedIndex(field)); }

void DataSetRow::setValue(const QString &field, const QVariant &value) {
    values_[checkedIndex(field)] = value;
}

static bool isNumber(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

static bool isWhole(const QVariant &v) {
    return v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool SameDbValue(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) && isNumber(b)) {
        // Whole numbers are compared as 64-bit integers, since double would make 9007199254740993
        // equal to 9007199254740992.
        if (isWhole(a) && isWhole(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    // Types outside isNumber, such as text and dates, follow QVariant's own equality.
    return a == b;
}
