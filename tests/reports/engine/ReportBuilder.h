#pragma once

#include "reports/engine/ReportModel.h"

// Compact construction of definitions for tests.
namespace report::testing {

inline ReportObject Text(double x, double y, double w, double h, const QString &text) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    return o;
}

inline Band MakeBand(BandKind kind, double height, std::vector<ReportObject> objects,
                     const QString &source = {}) {
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSource = source;
    return b;
}

// Numbers ids of bands and objects in order, as the designer would.
inline void NumberIds(ReportDefinition &d) {
    int id = 0;
    for (ReportPage &p : d.pages)
        for (Band &b : p.bands) {
            b.id = ++id;
            for (ReportObject &o : b.objects)
                o.id = ++id;
        }
}

} // namespace report::testing
