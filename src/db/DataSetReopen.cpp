#include "db/DataSetReopen.h"

#include "base/Errors.h"
#include "db/DataSet.h"

void ReopenKeepingPosition(const QString &keyField, const QList<DataSet *> &sets) {
    if (sets.isEmpty())
        return;
    QVariantList keys;
    for (const DataSet *set : sets)
        keys.append(set->fieldIndex(keyField) >= 0 ? set->value(keyField) : QVariant());
    try {
        sets.first()->reopen();
        for (int i = 0; i < sets.size(); ++i) {
            if (!keys[i].isNull())
                sets[i]->locate(keyField, keys[i]);
        }
    } catch (const Error &) {
        // A refresh that fails shows the data as far as it got; the next one tries again.
    }
}
