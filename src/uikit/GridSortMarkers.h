#pragma once

#include "db/DataSetSort.h"

class DataSetModel;
class QTableView;

// The sort markers after a click on a column title: the column alone (turning its direction
// when it already led), or with addColumn appended to the markers (turning its own direction
// when it is already among them).
QList<SortMarker> NextSortMarkers(QList<SortMarker> markers, int column, bool addColumn);

// Title clicks on the grid sort the model's data set: a click sorts by that column, a second
// click turns the direction, Ctrl+click adds the column to the sort. The header shows the
// leading marker.
void EnableGridSortMarkers(QTableView *grid, DataSetModel &model);

// Sorts the model's set by markers: a pending edit is posted first (a failure is reported and
// nothing is sorted), and the row that was current stays current. A closed set is left alone.
void SortGrid(QTableView *grid, DataSetModel &model, const QList<SortMarker> &markers);
