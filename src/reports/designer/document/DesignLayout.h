#pragma once

#include "reports/engine/ReportModel.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// The design page: bands stacked in their order, each under a caption strip, on the paper.
// Everything is in millimetres from the paper's top-left corner, so the canvas only scales.
namespace report::design {

inline constexpr double BandCaptionMm = 5;

struct BandPlace {
    int bandId = 0;
    int index = 0;  // in the page's band list
    QRectF caption; // the strip with the band's title above its area
    QRectF area;    // where the band's objects live: its top-left is their origin
};

struct PageLayout {
    std::vector<BandPlace> bands;
    QSizeF paper; // at least the page, longer when the bands need more room

    const BandPlace *find(int bandId) const;
    // The band whose area or caption holds the point; nullptr outside every band.
    const BandPlace *bandAt(QPointF mm) const;
    // The band whose area is nearest to a vertical position (for objects dragged between bands).
    const BandPlace *nearestBand(double y) const;
};

PageLayout LayoutPage(const ReportPage &page);

// The object's rectangle on the paper.
QRectF PaperRect(const BandPlace &band, const ReportObject &object);

// The topmost object under a point (lines within `tolerance` of their stroke).
std::optional<int> ObjectAt(const ReportPage &page, const PageLayout &layout, QPointF mm,
                            double tolerance);
// Objects whose paper rectangle meets the rubber band.
std::vector<int> ObjectsIn(const ReportPage &page, const PageLayout &layout, const QRectF &mm);

double Snap(double value, double grid);

enum class Handle { None, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The eight grip points of a selected object's rectangle.
QPointF HandlePoint(const QRectF &rect, Handle handle);
// Which grip of rect lies within tolerance of the point.
Handle HandleAt(const QRectF &rect, QPointF mm, double tolerance);
// The rectangle after its grip was dragged to the point (snapped to the grid when grid > 0).
QRectF ResizeByHandle(const QRectF &rect, Handle handle, QPointF to, double grid);

} // namespace report::design
