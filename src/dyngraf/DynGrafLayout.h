#pragma once

#include "dyngraf/DynGrafModul.h"

#include <QString>

#include <vector>

// Where the rows of the dynamic graphs stand in the scroll area's content, in pixels.
struct DynGrafRowLayout {
    QString name;
    QString value;
    bool lime = false; // the module has a norm: lime bar, else yellow
    int top = 0;       // of the bar; the labels stand 3 pixels lower
    int barLeft = 0;
    int barWidth = 0;
    int overLeft = 0;
    int overWidth = 0;
    int valueLeft = 0;

    bool operator==(const DynGrafRowLayout &) const = default;
};

struct DynGrafLayout {
    static constexpr int Margin = 20;
    static constexpr int NameWidth = 170;
    static constexpr int RowHeight = 30;
    static constexpr int BarHeight = 20;

    std::vector<DynGrafRowLayout> rows;
    int normLeft = 0; // the norm line, at half the bar area
    int normHeight = 0;
};

// The rows for a scroll area of the given width: the bar area is the width (at least 400)
// less the margin less 300, and the norm line stands at half of it.
DynGrafLayout LayoutDynGraf(const std::vector<TDynGrafModul> &modules, int width);

// The label of a row: the value and unit, "Не достаточно точек", "Нет связи" or "????".
QString DynGrafValueText(const TDynGrafModul &m);
