#pragma once

#include <QIcon>

// The designer's tool bar pictures, drawn rather than shipped: object kinds, alignments, sizes.
namespace report::design {

enum class DesignerIcon {
    Pointer,
    Text,
    Line,
    Rectangle,
    Picture,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignHCentre,
    AlignVCentre,
    SameWidth,
    SameHeight,
    SameSize,
    Band,
};

QIcon MakeIcon(DesignerIcon icon);

} // namespace report::design
