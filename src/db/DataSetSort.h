#pragma once

#include <QList>
#include <QString>

class DataSet;

// One sort-marked column: its position among the select's columns (0-based) and its direction.
struct SortMarker {
    int column = 0;
    bool descending = false;
    bool operator==(const SortMarker &) const = default;
};

// "ORDER BY 3 DESC, 1" for the markers in sort order; empty for none.
QString OrderByClause(const QList<SortMarker> &markers);

// Replaces the last line of the set's select (its ORDER BY line) by the markers' clause and
// reopens the set.
void SortDataSetByGrid(DataSet &set, const QList<SortMarker> &markers);
