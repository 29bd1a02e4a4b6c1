#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Position of a field among names, ignoring case like the database does; -1 when missing.
int FieldIndex(const QStringList &fields, const QString &field);

// One record of a data set: values by field name, in the order of the select's columns.
// A null QVariant is a database NULL.
class DataSetRow {
  public:
    DataSetRow() = default;
    DataSetRow(QStringList fields, QVariantList values);
    // A row of NULLs.
    explicit DataSetRow(QStringList fields);

    const QStringList &fields() const { return fields_; }
    const QVariantList &values() const { return values_; }

    int indexOf(const QString &field) const { return FieldIndex(fields_, field); }
    bool hasField(const QString &field) const { return indexOf(field) >= 0; }
    // Both throw Error for an unknown field.
    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);

    const QVariant &at(int index) const { return values_.at(index); }
    void setAt(int index, const QVariant &value) { values_[index] = value; }

  private:
    int checkedIndex(const QString &field) const;

    QStringList fields_;
    QVariantList values_;
};

// Equal database values: NULL equals only NULL, numbers compare by value whatever their C++ type.
bool SameDbValue(const QVariant &a, const QVariant &b);
