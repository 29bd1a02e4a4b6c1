/*
 * Converts between a page's bands and positions on the design paper. LayoutPage stacks the bands
 * into a PageLayout, and the hit tests then use it together with the same page, whose band list it
 * indexes; after an edit to the bands it has to be built anew. Object rectangles are relative to
 * their band, and PaperRect moves them onto the paper. The grip functions work on a bare rectangle
 * and need no layout.
 */
#include "reports/designer/document/DesignLayout.h"

#include <QLineF>

#include <array>
#include <cmath>

namespace report::design {

const BandPlace *PageLayout::find(int bandId) const {
    for (const BandPlace &b : bands)
        if (b.bandId == bandId)
            return &b;
    return nullptr;
}

const BandPlace *PageLayout::bandAt(QPointF mm) const {
    // The lower edge is excluded, so a point on the border belongs to the next band's caption.
    // Sideways the whole paper counts, margins included.
    for (const BandPlace &b : bands)
        if (mm.y() >= b.caption.top() && mm.y() < b.area.bottom() && mm.x() >= 0 &&
            mm.x() <= paper.width())
            return &b;
    return nullptr;
}

const BandPlace *PageLayout::nearestBand(double y) const {
    const BandPlace *best = nullptr;
    double distance = 0;
    for (const BandPlace &b : bands) {
        // Measures to areas, not captions. With areas at 15 to 21 and 26 to 34, y = 24 is 3 from
        // the first and 2 from the second, so the second wins. At 23.5 they tie and the earlier
        // one stays. The result is null only for a page without bands.
        const double d = y < b.area.top()      ? b.area.top() - y
                         : y > b.area.bottom() ? y - b.area.bottom()
                                               : 0;
        if (!best || d < distance) {
            best = &b;
            distance = d;
        }
    }
    return best;
}

PageLayout LayoutPage(const ReportPage &page) {
    PageLayout layout;
    const double left = page.marginLeft;
    const double width = page.layoutWidth() - page.marginLeft - page.marginRight;
    // With a top margin of 10 and heights 6 and 8, the areas start at 15 and 26, as each caption
    // takes 5 first. These strips make design positions differ from the bands' heights alone.
    double y = page.marginTop;
    for (size_t i = 0; i < page.bands.size(); ++i) {
        const Band &b = page.bands[i];
        BandPlace place;
        place.bandId = b.id;
        place.index = int(i);
        place.caption = QRectF(left, y, width, BandCaptionMm);
        y += BandCaptionMm;
        place.area = QRectF(left, y, width, b.height);
        y += b.height;
        layout.bands.push_back(place);
    }
    layout.paper = QSizeF(page.layoutWidth(), std::max(page.layoutHeight(), y + page.marginBottom));
    return layout;
}

QRectF PaperRect(const BandPlace &band, const ReportObject &object) {
    return object.rect.translated(band.area.topLeft());
}

namespace {

bool hits(const ReportObject &o, const QRectF &r, QPointF p, double tolerance) {
    // Normalizing first lets a rectangle with negative width or height be hit as well.
    if (o.kind != ObjectKind::Line)
        return r.normalized().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(p);
    const QLineF line(r.topLeft(), r.bottomRight());
    // Handles a line of almost no length as a point, avoiding a division by nearly zero below.
    if (line.length() < 1e-9)
        return QLineF(line.p1(), p).length() <= tolerance;
    const QPointF d = line.p2() - line.p1();
    // Projects the point onto the line and clamps to its ends. For a line from (0,0) to (10,0) and
    // the point (12,1), t is 1.2, clamped to 1, so the distance is about 2.24 from the end.
    const double t =
        std::clamp(QPointF::dotProduct(p - line.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    return QLineF(line.p1() + t * d, p).length() <= tolerance;
}

} // namespace

std::optional<int> ObjectAt(const ReportPage &page, const PageLayout &layout, QPointF mm,
                            double tolerance) {
    // Walks backwards because DesignPicture emits objects in forward order, so the last match lies
    // on top.
    for (auto band = layout.bands.rbegin(); band != layout.bands.rend(); ++band) {
        const Band &b = page.bands[size_t(band->index)];
        for (auto o = b.objects.rbegin(); o != b.objects.rend(); ++o)
            if (hits(*o, PaperRect(*band, *o), mm, tolerance))
                return o->id;
    }
    return std::nullopt;
}

std::vector<int> ObjectsIn(const ReportPage &page, const PageLayout &layout, const QRectF &mm) {
    std::vector<int> ids;
    // Allows dragging up or to the left. Touching is enough to be selected, but a rubber band
    // without width or height meets nothing.
    const QRectF area = mm.normalized();
    for (const BandPlace &band : layout.bands)
        for (const ReportObject &o : page.bands[size_t(band.index)].objects) {
            const QRectF r = PaperRect(band, o).normalized();
            // A line's rectangle may be flat: widen it so it can meet the rubber band.
            if (area.intersects(r.adjusted(-0.01, -0.01, 0.01, 0.01)))
                ids.push_back(o.id);
        }
    return ids;
}

double Snap(double value, double grid) {
    // With a grid of 5, 12.4 becomes 10 and 12.6 becomes 15; a grid of zero or less leaves the
    // value alone.
    return grid > 0 ? std::round(value / grid) * grid : value;
}

QPointF HandlePoint(const QRectF &r, Handle h) {
    const double cx = r.center().x(), cy = r.center().y();
    switch (h) {
    case Handle::TopLeft:
        return r.topLeft();
    case Handle::Top:
        return {cx, r.top()};
    case Handle::TopRight:
        return r.topRight();
    case Handle::Right:
        return {r.right(), cy};
    case Handle::BottomRight:
        return r.bottomRight();
    case Handle::Bottom:
        return {cx, r.bottom()};
    case Handle::BottomLeft:
        return r.bottomLeft();
    case Handle::Left:
        return {r.left(), cy};
    case Handle::None:
        break;
    }
    return r.center();
}

Handle HandleAt(const QRectF &r, QPointF p, double tolerance) {
    static constexpr std::array<Handle, 8> all = {
        Handle::TopLeft,     Handle::Top,    Handle::TopRight,   Handle::Right,
        Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};
    // The first match wins, so on a rectangle smaller than the tolerance the top-left grip takes
    // precedence.
    for (Handle h : all) {
        const QPointF d = HandlePoint(r, h) - p;
        if (std::abs(d.x()) <= tolerance && std::abs(d.y()) <= tolerance)
            return h;
    }
    return Handle::None;
}

QRectF ResizeByHandle(const QRectF &rect, Handle h, QPointF to, double grid) {
    // The opposite edges stay fixed, so a grip may cross them: with edges 10 and 30 and a grid of
    // 5, dragging Left to 42 gives left 40 and width -10. DesignDocument::placeObjects normalizes
    // this, except for lines, whose direction it keeps.
    QRectF r = rect;
    const double x = Snap(to.x(), grid), y = Snap(to.y(), grid);
    switch (h) {
    case Handle::TopLeft:
        r.setTopLeft({x, y});
        break;
    case Handle::Top:
        r.setTop(y);
        break;
    case Handle::TopRight:
        r.setTopRight({x, y});
        break;
    case Handle::Right:
        r.setRight(x);
        break;
    case Handle::BottomRight:
        r.setBottomRight({x, y});
        break;
    case Handle::Bottom:
        r.setBottom(y);
        break;
    case Handle::BottomLeft:
        r.setBottomLeft({x, y});
        break;
    case Handle::Left:
        r.setLeft(x);
        break;
    case Handle::None:
        break;
    }
    return r;
}

} // namespace report::design
