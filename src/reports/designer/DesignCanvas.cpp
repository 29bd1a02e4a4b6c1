/*
 * Shows one page of a report definition and turns mouse and keyboard input into changes of the
 * document. The document's changed signal leads to rebuild(), which lays the page out again and
 * drops selected items that are gone, so edits are not drawn from local copies. A press decides
 * the kind of drag, moves only update the pointer position and the preview, and the release
 * commits the result. Geometry is kept in millimetres of paper and converted to pixels for
 * drawing; objects are stored relative to their band's area. Pointers to band places point into
 * layout_ and must not be used after a rebuild.
 */
#include "reports/designer/DesignCanvas.h"

#include "reports/designer/document/BandCaptions.h"
#include "reports/designer/document/DesignPicture.h"
#include "reports/engine/PagePainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace report::design {

namespace {

constexpr int Border = 16;       // pixels of desk around the paper
constexpr double HandlePx = 3.5; // half a grip's side
constexpr double ClickPx = 3;    // a press that moves less is a click
const QColor CaptionColor(226, 232, 242);
const QColor CaptionSelected(160, 190, 235);
const QColor SelectionColor(20, 90, 200);

// Sizes in millimetres for an object inserted by a click without a drag. A line of height 0 is
// horizontal.
QSizeF defaultSize(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return {30, 6};
    case ObjectKind::Line:
        return {30, 0};
    case ObjectKind::Rectangle:
        return {30, 15};
    case ObjectKind::Picture:
        return {20, 20};
    }
    return {30, 6};
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument &doc, QWidget *parent) : QWidget(parent), doc_(doc) {
    // The canvas needs focus for its keys, and mouse tracking so that updateCursor() runs with no
    // button pressed.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&doc_, &DesignDocument::changed, this, &DesignCanvas::rebuild);
    rebuild();
}

// Defined here, where PagePainter is a complete type, as destroying the unique_ptr requires.
DesignCanvas::~DesignCanvas() = default;

// at() throws for a bad index, so page_ must be kept in range; setPage() and rebuild() see to
// that.
const ReportPage &DesignCanvas::currentPage() const {
    return doc_.definition().pages.at(size_t(page_));
}

void DesignCanvas::setPage(int page) {
    // std::clamp needs its bounds in order, so the document must have at least one page.
    page_ = std::clamp(page, 0, int(doc_.definition().pages.size()) - 1);
    // Cleared before rebuild(), which then finds nothing to drop, so selectionChanged is emitted
    // just once.
    selection_.clear();
    band_ = 0;
    rebuild();
    emit selectionChanged();
}

void DesignCanvas::setZoom(double zoom) {
    // The layout is in millimetres and does not depend on the zoom, so a resize and a repaint are
    // enough.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    resize(sizeHint());
    update();
}

// At 96 dpi and zoom 1 this is 96 / 25.4, about 3.78 pixels; at zoom 2 it is about 7.56.
double DesignCanvas::pixelsPerMm() const { return logicalDpiX() / 25.4 * zoom_; }

// Rounds to whole pixels, so converting back with toMm() may differ slightly from the original
// point.
QPoint DesignCanvas::toPixels(QPointF mm) const {
    return (QPointF(Border, Border) + mm * pixelsPerMm()).toPoint();
}

QPointF DesignCanvas::toMm(QPointF pixels) const {
    return (pixels - QPointF(Border, Border)) / pixelsPerMm();
}

// Half a grip in millimetres, which keeps the reach of the pointer the same on screen at any zoom:
// about 0.93 mm at 96 dpi and zoom 1, half of that at zoom 2.
double DesignCanvas::tolerance() const { return HandlePx / pixelsPerMm(); }

QSize DesignCanvas::sizeHint() const {
    return (layout_.paper * pixelsPerMm()).toSize() + QSize(2 * Border, 2 * Border);
}

void DesignCanvas::rebuild() {
    // The page shown may have been removed; page_ is corrected before currentPage() uses it.
    if (page_ >= int(doc_.definition().pages.size()))
        page_ = int(doc_.definition().pages.size()) - 1;
    layout_ = LayoutPage(currentPage());
    // The old painter was built from picture_, so it goes before picture_ is replaced, and a new
    // one is made from the new picture.
    painter_.reset();
    picture_ = DesignPicture(doc_.definition(), page_, layout_);
    painter_ = std::make_unique<PagePainter>(picture_);
    const qsizetype before = selection_.size();
    // paperRect() reads layout_, so this pruning has to come after the new layout. It keeps the
    // rule that each selected id has a place on the current page.
    selection_.removeIf([this](int id) { return !paperRect(id); });
    const bool bandGone = band_ && !layout_.find(band_);
    if (bandGone)
        band_ = 0;
    resize(sizeHint());
    update();
    // Reported only when something was dropped, so ordinary edits do not disturb listeners to the
    // selection.
    if (before != selection_.size() || bandGone)
        emit selectionChanged();
}

// Empty when no band holds the object or when its band is not in the current layout. A value
// therefore also proves that the band can be found, which moveOffset() and resizedRect() rely on.
std::optional<QRectF> DesignCanvas::paperRect(int objectId) const {
    const Band *band = doc_.bandOfObject(objectId);
    if (!band)
        return std::nullopt;
    const BandPlace *place = layout_.find(band->id);
    if (!place)
        return std::nullopt;
    return PaperRect(*place, *doc_.object(objectId));
}

// Ids without a place on this page and repeated ids are skipped. The list passed must not be
// selection_ itself, since that is cleared first. The first id becomes the anchor.
void DesignCanvas::selectObjects(const QList<int> &ids) {
    selection_.clear();
    for (int id : ids)
        if (paperRect(id) && !selection_.contains(id))
            selection_ << id;
    // Objects and a band are not selected together: any selected object clears the band, while an
    // empty selection leaves it alone.
    band_ = selection_.isEmpty() ? band_ : 0;
    update();
    emit selectionChanged();
}

void DesignCanvas::selectBand(int id) {
    selection_.clear();
    // 0 means no band, so an id missing from the layout deselects.
    band_ = layout_.find(id) ? id : 0;
    update();
    emit selectionChanged();
}

void DesignCanvas::selectAll() {
    QList<int> ids;
    for (const Band &b : currentPage().bands)
        for (const ReportObject &o : b.objects)
            ids << o.id;
    selectObjects(ids);
}

void DesignCanvas::setInsertKind(std::optional<ObjectKind> kind) {
    insert_ = kind;
    // An empty kind leaves insert mode and brings back the normal arrow.
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

const BandPlace *DesignCanvas::bandEdgeAt(QPointF mm) const {
    // Only the bottom edge counts, since that is the one dragged to change a band's height.
    for (const BandPlace &b : layout_.bands)
        if (std::abs(mm.y() - b.area.bottom()) <= tolerance() && mm.x() >= b.area.left() &&
            mm.x() <= b.area.right())
            return &b;
    return nullptr;
}

// ---- painting ---------------------------------------------------------------------------

void DesignCanvas::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Painted from back to front: desk, shadow, paper, bands, objects, then the selection and the
    // drag preview on top.
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const double ppm = pixelsPerMm();
    const QRectF paper(QPointF(Border, Border), layout_.paper * ppm);
    p.fillRect(paper.translated(4, 4), QColor(0, 0, 0, 90));
    p.fillRect(paper, Qt::white);
    paintBands(p);
    painter_->paint(p, 0, ppm, QPointF(Border, Border));
    // Texts without a frame get a faint outline, so an empty or white one can still be found.
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // place.index points into the page's bands, so layout_ has to match the current definition;
    // rebuild() keeps them together.
    for (const BandPlace &place : layout_.bands)
        for (const ReportObject &o : currentPage().bands[size_t(place.index)].objects)
            if (o.kind != ObjectKind::Line && o.style.frameSides == 0 &&
                o.kind != ObjectKind::Rectangle)
                p.drawRect(QRectF(toPixels(PaperRect(place, o).topLeft()),
                                  PaperRect(place, o).size() * ppm));
    paintSelection(p);
    paintDrag(p);
}

void DesignCanvas::paintBands(QPainter &p) {
    const double ppm = pixelsPerMm();
    const ReportPage &page = currentPage();
    // Margins as a thin frame around the printable width.
    const QRectF printable(toPixels({page.marginLeft, page.marginTop}),
                           toPixels({page.layoutWidth() - page.marginRight,
                                     layout_.paper.height() - page.marginBottom}));
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(printable);
    QFont captionFont = font();
    // The caption font follows the zoom but not below 6 points: 15 at zoom 2, and 6 instead of
    // 1.875 at zoom 0.25.
    captionFont.setPointSizeF(std::max(6.0, 7.5 * zoom_));
    p.setFont(captionFont);
    for (const BandPlace &place : layout_.bands) {
        const Band &band = page.bands[size_t(place.index)];
        const QRectF caption(toPixels(place.caption.topLeft()), place.caption.size() * ppm);
        p.fillRect(caption, band.id == band_ ? CaptionSelected : CaptionColor);
        p.setPen(QColor(60, 70, 90));
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   BandCaption(band));
        const QRectF area(toPixels(place.area.topLeft()), place.area.size() * ppm);
        if (grid_ > 0 && grid_ * ppm >= 4) { // the grid, where dots would not crowd
            p.setPen(QColor(205, 205, 205));
            // Takes the smallest multiple of the grid that is at least 8 pixels. A grid cell of 5
            // pixels gives ceil(1.6) = 2 and dots 10 pixels apart; a cell of 20 pixels is used as
            // it is.
            const double step = grid_ * ppm * std::ceil(8 / (grid_ * ppm));
            for (double y = area.top(); y <= area.bottom(); y += step)
                for (double x = area.left(); x <= area.right(); x += step)
                    p.drawPoint(QPointF(x, y));
        }
        p.setPen(QPen(QColor(150, 160, 180), 1));
        p.drawLine(area.bottomLeft(), area.bottomRight());
    }
}

void DesignCanvas::paintSelection(QPainter &p) {
    const double ppm = pixelsPerMm();
    for (int id : selection_) {
        const auto r = paperRect(id);
        if (!r)
            continue;
        const bool line = doc_.object(id)->kind == ObjectKind::Line;
        // With several objects selected, the first one gets filled grips to mark it as the anchor.
        const bool anchor = id == selection_.first() && selection_.size() > 1;
        p.setPen(QPen(SelectionColor, 1));
        p.setBrush(anchor ? SelectionColor : QColor(Qt::white));
        // A line gets grips at its two ends only, the same two that mousePressEvent() accepts for
        // it.
        const std::vector<Handle> handles =
            line ? std::vector<Handle>{Handle::TopLeft, Handle::BottomRight}
                 : std::vector<Handle>{Handle::TopLeft,    Handle::Top,         Handle::TopRight,
                                       Handle::Right,      Handle::BottomRight, Handle::Bottom,
                                       Handle::BottomLeft, Handle::Left};
        for (Handle h : handles) {
            const QPointF c = QPointF(Border, Border) + HandlePoint(*r, h) * ppm;
            p.drawRect(QRectF(c - QPointF(HandlePx, HandlePx), QSizeF(2 * HandlePx, 2 * HandlePx)));
        }
    }
}

// Draws where the drag would lead without touching the document. Moving and resizing use the same
// helpers as the release, so the outline agrees with what will be stored.
void DesignCanvas::paintDrag(QPainter &p) {
    const double ppm = pixelsPerMm();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
    auto outline = [&](const QRectF &mm, bool line) {
        const QRectF px(QPointF(Border, Border) + mm.topLeft() * ppm, mm.size() * ppm);
        // A line keeps its direction, whereas a rectangle pulled up or to the left has a negative
        // size and is normalized first.
        if (line)
            p.drawLine(px.topLeft(), px.bottomRight());
        else
            p.drawRect(px.normalized());
    };
    switch (drag_) {
    case Drag::Move:
        if (dragged_)
            for (int id : selection_)
                if (const auto r = paperRect(id))
                    outline(r->translated(moveOffset()), doc_.object(id)->kind == ObjectKind::Line);
        break;
    case Drag::Resize:
        if (const auto r = resizedRect())
            outline(*r, doc_.object(dragObject_)->kind == ObjectKind::Line);
        break;
    case Drag::BandHeight:
        if (const BandPlace *b = layout_.find(dragBand_)) {
            // The edge cannot be pulled above the top of the band's area, matching the limit of 0
            // applied on release.
            const double y =
                std::max(b->area.top(), b->area.top() + snap(currentMm_.y() - b->area.top()));
            p.drawLine(toPixels({b->area.left(), y}), toPixels({b->area.right(), y}));
        }
        break;
    case Drag::BandOrder:
        // Marks the caption of the band whose place the dragged one would take.
        if (const BandPlace *over = layout_.bandAt(currentMm_); over && dragged_)
            p.drawRect(
                QRectF(toPixels(over->caption.topLeft()), QSizeF(over->caption.width(), 2) * ppm));
        break;
    case Drag::Rubber:
    case Drag::Insert:
        if (dragged_)
            outline(QRectF(pressMm_, currentMm_),
                    drag_ == Drag::Insert && insert_ == ObjectKind::Line);
        break;
    case Drag::None:
        break;
    }
}

// ---- mouse ----------------------------------------------------------------------------

void DesignCanvas::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) { // the context menu acts on what is under it
        const auto id = ObjectAt(currentPage(), layout_, toMm(event->position()), tolerance() / 2);
        // A right click inside the selection keeps it whole, so a menu command can apply to all
        // selected objects.
        if (id && !selection_.contains(*id))
            selectObjects({*id});
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPointF mm = toMm(event->position());
    pressMm_ = currentMm_ = mm;
    dragged_ = false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    if (insert_) {
        const BandPlace *band = layout_.bandAt(mm);
        // Outside any band nothing starts, and insert mode stays on for another try.
        if (!band)
            return;
        dragBand_ = band->bandId;
        // Snapping is applied to the distance from the band's area, because objects are stored
        // relative to it, and the result is turned back into paper coordinates.
        pressMm_ = currentMm_ = QPointF(snap(mm.x() - band->area.left()) + band->area.left(),
                                        snap(mm.y() - band->area.top()) + band->area.top());
        drag_ = Drag::Insert;
        return;
    }
    // Grips come before the search for objects because they reach beyond the object's own edge.
    // Only a single selected object can be resized this way.
    if (selection_.size() == 1)
        if (const auto r = paperRect(selection_.first())) {
            handle_ = HandleAt(*r, mm, tolerance());
            const bool line = doc_.object(selection_.first())->kind == ObjectKind::Line;
            if (line && handle_ != Handle::TopLeft && handle_ != Handle::BottomRight)
                handle_ = Handle::None;
            if (handle_ != Handle::None) {
                drag_ = Drag::Resize;
                dragObject_ = selection_.first();
                return;
            }
        }
    // Objects are tried before band edges and captions, so one lying across an edge can still be
    // picked.
    if (const auto id = ObjectAt(currentPage(), layout_, mm, tolerance() / 2)) {
        // Shift toggles the object. Without it, pressing an object that is already selected keeps
        // the whole selection, so that a group can be dragged.
        if (shift) {
            if (selection_.contains(*id))
                selection_.removeOne(*id);
            else
                selection_ << *id;
        } else if (!selection_.contains(*id)) {
            selection_ = {*id};
        }
        band_ = 0;
        // An object just toggled off must not start a move.
        drag_ = selection_.contains(*id) ? Drag::Move : Drag::None;
        dragObject_ = *id;
        update();
        emit selectionChanged();
        return;
    }
    if (const BandPlace *edge = bandEdgeAt(mm)) {
        drag_ = Drag::BandHeight;
        dragBand_ = edge->bandId;
        return;
    }
    const BandPlace *band = layout_.bandAt(mm);
    if (band && band->caption.contains(mm)) {
        selectBand(band->bandId);
        drag_ = Drag::BandOrder;
        dragBand_ = band->bandId;
        return;
    }
    // A press on empty space selects the band under it. With Shift the selection stays, so the
    // rubber band can add to it.
    if (!shift) {
        selection_.clear();
        band_ = band ? band->bandId : 0;
        update();
        emit selectionChanged();
    }
    drag_ = Drag::Rubber;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event) {
    const QPointF mm = toMm(event->position());
    if (drag_ == Drag::None) {
        updateCursor(mm);
        return;
    }
    currentMm_ = mm;
    // Once set, the flag stays until the release, so returning to the starting point does not turn
    // a drag into a click. A shift of 2 pixels right and 2 down counts 4 and is a drag; 3 in total
    // is not.
    if ((event->position() - toPixels(pressMm_)).manhattanLength() > ClickPx)
        dragged_ = true;
    update();
}

// Follows the order of mousePressEvent(): insert mode, the grips of a single object, then a band
// edge not covered by an object.
void DesignCanvas::updateCursor(QPointF mm) {
    if (insert_) {
        setCursor(Qt::CrossCursor);
        return;
    }
    if (selection_.size() == 1)
        if (const auto r = paperRect(selection_.first())) {
            switch (HandleAt(*r, mm, tolerance())) {
            case Handle::TopLeft:
            case Handle::BottomRight:
                setCursor(Qt::SizeFDiagCursor);
                return;
            case Handle::TopRight:
            case Handle::BottomLeft:
                setCursor(Qt::SizeBDiagCursor);
                return;
            case Handle::Top:
            case Handle::Bottom:
                setCursor(Qt::SizeVerCursor);
                return;
            case Handle::Left:
            case Handle::Right:
                setCursor(Qt::SizeHorCursor);
                return;
            case Handle::None:
                break;
            }
        }
    if (bandEdgeAt(mm) && !ObjectAt(currentPage(), layout_, mm, tolerance() / 2))
        setCursor(Qt::SplitVCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// Computes one offset from the dragged object and applies it to the whole selection, so the
// distances between the objects are kept.
QPointF DesignCanvas::moveOffset() const {
    const auto anchor = paperRect(dragObject_);
    if (!anchor)
        return {};
    const QPointF delta = currentMm_ - pressMm_;
    const BandPlace *band = layout_.find(doc_.bandOfObject(dragObject_)->id);
    // The dragged object's corner lands on the grid of its band.
    const QPointF corner = anchor->topLeft() + delta - band->area.topLeft();
    // With the band's area at (10, 20), the object at (15, 30) and a pull of 3.2 to the right, the
    // corner within the band is (8.2, 10). If snap() makes that (8, 10), the offset is (3, 0).
    return QPointF(snap(corner.x()), snap(corner.y())) + band->area.topLeft() - anchor->topLeft();
}

std::optional<QRectF> DesignCanvas::resizedRect() const {
    const auto r = paperRect(dragObject_);
    if (!r)
        return std::nullopt;
    const BandPlace *band = layout_.find(doc_.bandOfObject(dragObject_)->id);
    // Resizing is done in band coordinates, so that the grid starts at the band's area; a grid of
    // 0 is passed when snapping is off.
    const QRectF local = ResizeByHandle(r->translated(-band->area.topLeft()), handle_,
                                        currentMm_ - band->area.topLeft(), snap_ ? grid_ : 0);
    return local.translated(band->area.topLeft());
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None)
        return;
    const Drag drag = drag_;
    // Reset before acting, because a change of the document may repaint and no preview should be
    // drawn by then.
    drag_ = Drag::None;
    // moveOffset() and resizedRect() read this position, so it has to be set before the switch.
    currentMm_ = toMm(event->position());
    switch (drag) {
    case Drag::Move:
        if (dragged_)
            finishMove();
        break;
    case Drag::Resize:
        // A mere click on a grip leaves the size alone.
        if (const auto r = resizedRect(); r && dragged_) {
            const BandPlace *band = layout_.find(doc_.bandOfObject(dragObject_)->id);
            doc_.placeObjects({{dragObject_, band->bandId, r->translated(-band->area.topLeft())}},
                              QStringLiteral("Изменить размер"));
        }
        break;
    case Drag::BandHeight:
        if (const BandPlace *b = layout_.find(dragBand_); b && dragged_)
            doc_.setBandHeight(dragBand_, std::max(0.0, snap(currentMm_.y() - b->area.top())));
        break;
    case Drag::BandOrder:
        // Dropped on another band's caption or area: takes that band's place.
        if (const BandPlace *over = layout_.bandAt(currentMm_); over && dragged_)
            doc_.moveBand(dragBand_, over->index);
        break;
    case Drag::Rubber:
        if (dragged_) {
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            // A copy is extended, since selectObjects() clears selection_ before reading its
            // argument. Shift adds to the current selection, otherwise it is replaced.
            QList<int> ids = shift ? selection_ : QList<int>();
            for (int id : ObjectsIn(currentPage(), layout_, QRectF(pressMm_, currentMm_)))
                if (!ids.contains(id))
                    ids << id;
            selectObjects(ids);
        }
        break;
    case Drag::Insert:
        finishInsert();
        break;
    case Drag::None:
        break;
    }
    dragged_ = false;
    update();
}

void DesignCanvas::finishMove() {
    const QPointF offset = moveOffset();
    // No offset means nothing to store, so the document is not called at all.
    if (offset.isNull())
        return;
    std::vector<Placement> placements;
    for (int id : selection_) {
        // The optional can be dereferenced because selection_ holds only ids that have a place on
        // the page.
        const QRectF moved = paperRect(id)->translated(offset);
        // An object whose top leaves its band joins the band it lands in.
        const BandPlace *target = layout_.nearestBand(moved.top() + 0.01);
        // The rectangle is made relative to the target band, which may not be the one the object
        // came from. All placements go into a single call below.
        placements.push_back({id, target->bandId, moved.translated(-target->area.topLeft())});
    }
    doc_.placeObjects(placements, QStringLiteral("Переместить"));
}

void DesignCanvas::finishInsert() {
    const BandPlace *band = layout_.find(dragBand_);
    if (!band || !insert_)
        return;
    const ObjectKind kind = *insert_;
    QPointF end(snap(currentMm_.x() - band->area.left()) + band->area.left(),
                snap(currentMm_.y() - band->area.top()) + band->area.top());
    // The corners stay in drag order here: from (40, 30) to (20, 10) the size is -20 by -20. A
    // line keeps that as its direction, while other kinds become (20, 10) with 20 by 20.
    QRectF r(pressMm_, end);
    if (!dragged_)
        r = QRectF(pressMm_, defaultSize(kind));
    else if (kind != ObjectKind::Line)
        r = r.normalized();
    // The arguments are worked out before the call; band must not be used afterwards, as a rebuild
    // replaces layout_.
    const int id = doc_.addObject(band->bandId, kind, r.translated(-band->area.topLeft()));
    // Insert mode covers one object and ends even when none was added, in which case id is 0 and
    // nothing is selected.
    setInsertKind(std::nullopt);
    emit insertFinished();
    if (id) {
        selectObjects({id});
        emit objectInserted(id);
    }
}

// Does not pass the event on to the press handler, so drag_ stays None and the release that
// follows is ignored.
void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPointF mm = toMm(event->position());
    if (const auto id = ObjectAt(currentPage(), layout_, mm, tolerance() / 2)) {
        selectObjects({*id});
        emit editObjectRequested(*id);
    }
}

// ---- keyboard -------------------------------------------------------------------------

void DesignCanvas::nudge(double dx, double dy, bool resize) {
    if (selection_.isEmpty())
        return;
    std::vector<Placement> placements;
    for (int id : selection_) {
        // Stored rectangles are relative to the band, and the band is kept. Unlike a mouse move, a
        // key press does not hand the object to another band.
        QRectF r = doc_.object(id)->rect;
        if (resize)
            r.setSize(QSizeF(std::max(0.0, r.width() + dx), std::max(0.0, r.height() + dy)));
        else
            r.translate(dx, dy);
        placements.push_back({id, doc_.bandOfObject(id)->id, r});
    }
    doc_.placeObjects(placements,
                      resize ? QStringLiteral("Изменить размер") : QStringLiteral("Переместить"));
}

void DesignCanvas::keyPressEvent(QKeyEvent *event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl gives fine steps of 0.1 mm; otherwise a step is one grid cell, or 1 mm without a grid.
    // Shift makes the arrows resize instead of move.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : (grid_ > 0 ? grid_ : 1);
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-step, 0, shift);
        break;
    case Qt::Key_Right:
        nudge(step, 0, shift);
        break;
    case Qt::Key_Up:
        nudge(0, -step, shift);
        break;
    case Qt::Key_Down:
        nudge(0, step, shift);
        break;
    case Qt::Key_Delete:
        // Objects take precedence, so a band is removed only when no object is selected.
        if (!selection_.isEmpty())
            doc_.removeObjects(selection_);
        else if (band_)
            doc_.removeBand(band_);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selection_.size() == 1)
            emit editObjectRequested(selection_.first());
        break;
    case Qt::Key_Escape:
        // The first Escape only leaves insert mode; another one clears the selected objects but
        // not a selected band.
        if (insert_) {
            setInsertKind(std::nullopt);
            emit insertFinished();
        } else {
            selectObjects({});
        }
        break;
    case Qt::Key_Tab: {
        QList<int> all;
        for (const Band &b : currentPage().bands)
            for (const ReportObject &o : b.objects)
                all << o.id;
        if (!all.isEmpty()) {
            // Steps from the first selected object and wraps round. With three objects, index 2
            // leads to 0; with nothing selected, -1 also leads to 0.
            const int at = selection_.isEmpty() ? -1 : int(all.indexOf(selection_.first()));
            selectObjects({all[(at + 1) % all.size()]});
        }
        break;
    }
    default:
        // Other keys are left to the base class and return before accept(), so they can still
        // reach the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace report::design
