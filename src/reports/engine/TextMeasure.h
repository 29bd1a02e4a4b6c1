#pragma once

#include "reports/engine/ReportModel.h"

#include <QFont>

#include <vector>

// Text layout in millimetres, the same for prepare (stretching, breaking) and for painting.
namespace report {

// Blank kept between a text object's frame and its text, on every side.
inline constexpr double TextPadding = 0.5;

// The font of a style at its point size; painters scale it to their device themselves.
QFont StyleFont(const ObjectStyle &style);

struct TextLine {
    qsizetype start = 0;
    qsizetype length = 0;
    double top = 0; // from the top of the text, mm
    double height = 0;
};

// The lines of a text laid out in a box `width` mm wide (padding included), wrapped when the
// style wraps; "\n" always breaks.
std::vector<TextLine> LayoutLines(const QString &text, const ObjectStyle &style, double width);

// Height the text needs in a box `width` mm wide, padding included.
double TextHeight(const QString &text, const ObjectStyle &style, double width);

} // namespace report
