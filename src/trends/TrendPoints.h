#pragma once

#include "trends/TrendSeriesData.h"

#include <QList>
#include <QPointF>

#include <optional>

// What a series draws of its exact points over the visible X range [x0, x1] on `columns` pixel
// columns. With at most a few points per column every point in range is drawn; otherwise each
// column keeps its first, lowest, highest and last point in their order, so peaks survive. The
// nearest point outside the range on either side is kept too, so lines leave the view as they
// should. Recomputed whenever the visible range changes.
QList<QPointF> ReduceTrendPoints(const TrendSeriesPoints &points, double x0, double x1,
                                 int columns);

// The points of a line drawn as stairs: from each point level to the next X, then up or down.
QList<QPointF> StairPoints(const QList<QPointF> &points);

// The exact point nearest to x (ties go to the earlier one); nullopt for an empty series.
std::optional<size_t> NearestTrendPoint(const TrendSeriesPoints &points, double x);
