/*
 * Caps line editors at the lengths of their database columns, read once per call for the table.
 */
#include "uikit/TextLimits.h"

#include "db/ColumnLengths.h"

#include <QLineEdit>

void LimitLength(QLineEdit *edit, int length) {
    if (edit && length > 0)
        edit->setMaxLength(length);
}

void LimitToColumns(fb::Database &db, const QString &table,
                    std::initializer_list<std::pair<QLineEdit *, const char *>> editors) {
    const QHash<QString, int> lengths = TextColumnLengths(db, table);
    // A column missing from the hash gives 0, which LimitLength takes as no limit.
    for (const auto &[edit, column] : editors)
        LimitLength(edit, lengths.value(QLatin1String(column)));
}
