/*
 * Builds the sort clause by column position and swaps it into the select.
 */
#include "db/DataSetSort.h"

#include "db/DataSet.h"

QString OrderByClause(const QList<SortMarker> &markers) {
    QStringList terms;
    // SQL counts columns from 1: column 2 descending becomes "3 DESC".
    for (const SortMarker &marker : markers)
        terms.append(QString::number(marker.column + 1) + (marker.descending ? " DESC" : ""));
    return terms.isEmpty() ? QString() : "ORDER BY " + terms.join(", ");
}

void SortDataSetByGrid(DataSet &set, const QList<SortMarker> &markers) {
    QStringList lines = set.selectSql().split('\n');
    // split() yields at least one line, so last() is valid.
    lines.last() = OrderByClause(markers);
    set.close();
    set.setSelectSql(lines.join('\n'));
    set.open();
}
