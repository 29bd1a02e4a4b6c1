#pragma once

#include "reports/engine/ReportModel.h"

#include <QByteArray>
#include <QSizeF>

#include <vector>

// A prepared report: pages of positioned objects with their final texts, ready to be shown,
// printed, exported or saved. Positions are millimetres from the page's top-left corner. Styles
// and pictures are held once and referred to by index, since a long report repeats a handful of
// them on every row.
namespace report {

struct PreparedObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    int style = 0;    // index into PreparedReport::styles
    int picture = -1; // index into PreparedReport::pictures

    bool operator==(const PreparedObject &) const = default;
};

struct PreparedPage {
    QSizeF size; // as laid out: landscape pages are wider than tall
    std::vector<PreparedObject> objects;

    bool operator==(const PreparedPage &) const = default;
};

struct PreparedReport {
    QString title;
    std::vector<ObjectStyle> styles;
    std::vector<QByteArray> pictures;
    std::vector<PreparedPage> pages;

    // The texts of a page's text objects, top to bottom and left to right, one line per row of
    // objects that share a top edge; what exports and tests read.
    QStringList pageLines(int page) const;
    bool operator==(const PreparedReport &) const = default;
};

// The text objects of a page grouped into rows by their top edge (within 0.5 mm), each row
// ordered by left edge.
std::vector<std::vector<const PreparedObject *>> TextRows(const PreparedPage &page);

} // namespace report
