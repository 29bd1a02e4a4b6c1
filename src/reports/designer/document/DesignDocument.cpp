/*
 * Holds a report definition and changes it by whole snapshots. An editing method hands a function
 * to apply, which runs it on a copy and, if the copy differs, pushes a Snapshot with both states.
 * The push itself runs redo, so restore is the one place where def_ is replaced after construction
 * and where changed is emitted, for first edits, undo and redo alike. Lookups go by id because
 * pointers into the definition do not outlast an edit. The document keeps at least one page.
 */
#include "reports/designer/document/DesignDocument.h"

#include "base/Errors.h"

#include <QUndoCommand>

#include <algorithm>

namespace report::design {

namespace {

// Where bands of each kind sit on a page, top to bottom, as a designer lays them out.
int kindRank(BandKind kind) {
    // Ranks matter only relative to each other: addBand inserts before the first band of a higher
    // rank. A new kind needs its own rank here, or it sorts after the page footer.
    switch (kind) {
    case BandKind::ReportTitle:
        return 0;
    case BandKind::PageHeader:
        return 1;
    case BandKind::MasterHeader:
        return 2;
    case BandKind::GroupHeader:
        return 3;
    case BandKind::MasterData:
        return 4;
    case BandKind::DetailHeader:
        return 5;
    case BandKind::DetailData:
        return 6;
    case BandKind::DetailFooter:
        return 7;
    case BandKind::GroupFooter:
        return 8;
    case BandKind::MasterFooter:
        return 9;
    case BandKind::Summary:
        return 10;
    case BandKind::PageFooter:
        return 11;
    }
    return 12;
}

// Visits bands in page order, then band order. The visitor may change a band's contents but must
// not add or remove bands or pages, since that would invalidate the loops' iterators.
template <typename Visit> void forEachBand(ReportDefinition &d, Visit visit) {
    for (ReportPage &p : d.pages)
        for (Band &b : p.bands)
            visit(p, b);
}

// The pointer leads into a page's vector, so inserting or erasing bands there invalidates it.
// Relies on band ids being unique across all pages.
Band *findBand(ReportDefinition &d, int id) {
    Band *found = nullptr;
    forEachBand(d, [&](ReportPage &, Band &b) {
        if (b.id == id)
            found = &b;
    });
    return found;
}

ReportPage *pageOf(ReportDefinition &d, int bandId) {
    for (ReportPage &p : d.pages)
        for (Band &b : p.bands)
            if (b.id == bandId)
                return &p;
    return nullptr;
}

// The band holding the object and the object's index in it.
std::pair<Band *, size_t> locate(ReportDefinition &d, int objectId) {
    // The index holds only until the band's object list changes, so callers that erase must locate
    // again. A null band means the id was not found, and the 0 beside it has no meaning.
    for (ReportPage &p : d.pages)
        for (Band &b : p.bands)
            for (size_t i = 0; i < b.objects.size(); ++i)
                if (b.objects[i].id == objectId)
                    return {&b, i};
    return {nullptr, 0};
}

ReportObject *findObject(ReportDefinition &d, int id) {
    auto [band, i] = locate(d, id);
    return band ? &band->objects[i] : nullptr;
}

QRectF normalizedObjectRect(ObjectKind kind, const QRectF &r) {
    // A line keeps its direction: its rectangle runs from start to end.
    return kind == ObjectKind::Line ? r : r.normalized();
}

} // namespace

// The order must match the field order of PageSetup, as this is positional initialization: several
// neighbours are doubles, so a swap would still compile.
PageSetup SetupOf(const ReportPage &p) {
    return {p.width,     p.height,      p.landscape,   p.marginLeft,
            p.marginTop, p.marginRight, p.marginBottom};
}

QString PageSetupError(const PageSetup &s) {
    // Checks run from the simplest to the combined one, and the first failure is the message
    // returned.
    if (s.width <= 0 || s.height <= 0)
        return QStringLiteral("Размеры страницы должны быть больше нуля");
    if (s.marginLeft < 0 || s.marginTop < 0 || s.marginRight < 0 || s.marginBottom < 0)
        return QStringLiteral("Поля страницы не могут быть отрицательными");
    // Landscape swaps the sides before the margins are compared. For 210 by 297 in landscape, w is
    // 297 and h is 210, so top and bottom margins of 100 and 110 are refused: their sum reaches
    // 210 and leaves nothing to print on.
    const double w = s.landscape ? s.height : s.width;
    const double h = s.landscape ? s.width : s.height;
    if (s.marginLeft + s.marginRight >= w || s.marginTop + s.marginBottom >= h)
        return QStringLiteral("Поля не оставляют места для печати");
    return {};
}

double DefaultBandHeight(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::Summary:
        return 15;
    case BandKind::MasterData:
    case BandKind::DetailData:
        return 6;
    default:
        return 8;
    }
}

// One undo step: the definition before and after the edit.
class DesignDocument::Snapshot : public QUndoCommand {
  public:
    // Keeps full copies of both states, so undo needs no inverse for each kind of edit. The
    // reference to the document is sound because the stack owning the commands is a member of that
    // document.
    Snapshot(DesignDocument &doc, ReportDefinition before, ReportDefinition after,
             const QString &label)
        : QUndoCommand(label), doc_(doc), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { doc_.restore(before_); }
    void redo() override { doc_.restore(after_); }

  private:
    DesignDocument &doc_;
    ReportDefinition before_, after_;
};

DesignDocument::DesignDocument(ReportDefinition definition, QObject *parent)
    : QObject(parent), def_(std::move(definition)) {
    // Guarantees a first page for callers that index pages. It happens before any command, so it
    // is not an undo step and does not mark the document modified.
    if (def_.pages.empty())
        def_.pages.emplace_back();
}

// Replaces the whole definition, so pointers obtained earlier from band or object must be looked
// up again after changed arrives.
void DesignDocument::restore(const ReportDefinition &definition) {
    def_ = definition;
    emit changed();
}

void DesignDocument::apply(const QString &label,
                           const std::function<void(ReportDefinition &)> &edit) {
    // The edit works on a copy, so if it throws, def_ and the undo stack stay as they were. While
    // it runs, def_ still shows the old state, which setBandProperties relies on.
    ReportDefinition after = def_;
    edit(after);
    // Comparing whole definitions is what lets edits simply return when an id is missing: the copy
    // stays equal and no step appears.
    if (after == def_)
        return;
    // QUndoStack::push takes ownership and calls redo at once, which installs the new state
    // through restore. Assigning def_ here as well would be redundant.
    undo_.push(new Snapshot(*this, def_, std::move(after), label));
}

const Band *DesignDocument::band(int id) const {
    // The cast lets const lookups share the finder with the edits. The finder only reads, and the
    // result goes out as const.
    return findBand(const_cast<ReportDefinition &>(def_), id);
}

int DesignDocument::pageOfBand(int id) const {
    for (size_t p = 0; p < def_.pages.size(); ++p)
        for (const Band &b : def_.pages[p].bands)
            if (b.id == id)
                return int(p);
    return -1;
}

const ReportObject *DesignDocument::object(int id) const {
    return findObject(const_cast<ReportDefinition &>(def_), id);
}

const Band *DesignDocument::bandOfObject(int id) const {
    return locate(const_cast<ReportDefinition &>(def_), id).first;
}

void DesignDocument::replaceDefinition(const ReportDefinition &definition, const QString &label) {
    apply(label, [&](ReportDefinition &d) {
        d = definition;
        // Keeps the one-page rule for an incoming definition too. Because this is inside the edit,
        // undo returns to the former definition in one step.
        if (d.pages.empty())
            d.pages.emplace_back();
    });
}

void DesignDocument::setTitle(const QString &title) {
    apply(QStringLiteral("Заголовок отчета"), [&](ReportDefinition &d) { d.title = title; });
}

void DesignDocument::setPageSetup(int page, const PageSetup &s) {
    // Checked before apply, so a refused setup leaves the document untouched. A page index out of
    // range throws from at() on the copy, with the same effect.
    if (const QString error = PageSetupError(s); !error.isEmpty())
        throw Error(error);
    apply(QStringLiteral("Параметры страницы"), [&](ReportDefinition &d) {
        ReportPage &p = d.pages.at(size_t(page));
        p.width = s.width;
        p.height = s.height;
        p.landscape = s.landscape;
        p.marginLeft = s.marginLeft;
        p.marginTop = s.marginTop;
        p.marginRight = s.marginRight;
        p.marginBottom = s.marginBottom;
    });
}

int DesignDocument::addPage() {
    apply(QStringLiteral("Добавить страницу"), [&](ReportDefinition &d) {
        ReportPage p;
        if (!d.pages.empty()) { // a new page keeps the paper of the last one
            p = d.pages.back();
            // The copy carries over size, orientation and margins. Its bands must go, or their ids
            // and those of their objects would occur twice.
            p.bands.clear();
        }
        d.pages.push_back(std::move(p));
    });
    // The push has already run redo, so def_ includes the new page and its last index is the
    // result.
    return int(def_.pages.size()) - 1;
}

void DesignDocument::removePage(int page) {
    // Refuses to go below one page and ignores an index out of range, before any iterator
    // arithmetic.
    if (def_.pages.size() < 2 || page < 0 || size_t(page) >= def_.pages.size())
        return;
    apply(QStringLiteral("Удалить страницу"),
          [&](ReportDefinition &d) { d.pages.erase(d.pages.begin() + page); });
}

bool DesignDocument::bandKindFree(int page, BandKind kind, int except) const {
    // Group bands may repeat, so they are free without looking at the page. For other kinds,
    // passing a band's own id as `except` lets it keep its present kind.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        return true;
    const std::vector<Band> &bands = def_.pages.at(size_t(page)).bands;
    return std::none_of(bands.begin(), bands.end(),
                        [&](const Band &b) { return b.kind == kind && b.id != except; });
}

int DesignDocument::addBand(int page, BandKind kind) {
    const int id = def_.newObjectId();
    apply(QStringLiteral("Добавить бэнд"), [&](ReportDefinition &d) {
        std::vector<Band> &bands = d.pages.at(size_t(page)).bands;
        Band b;
        b.id = id;
        b.kind = kind;
        b.height = DefaultBandHeight(kind);
        b.name = BandKindName(kind) + QString::number(id);
        // Bands of equal rank stay ahead of the new one. With PageHeader (1), MasterData (4) and
        // PageFooter (11), a GroupHeader (3) goes in front of MasterData; with no higher rank
        // present, it goes to the end. Bands the user has rearranged are not sorted again.
        const auto at = std::find_if(bands.begin(), bands.end(), [&](const Band &other) {
            return kindRank(other.kind) > kindRank(kind);
        });
        bands.insert(at, std::move(b));
    });
    return id;
}

void DesignDocument::removeBand(int id) {
    apply(QStringLiteral("Удалить бэнд"), [&](ReportDefinition &d) {
        if (ReportPage *p = pageOf(d, id))
            std::erase_if(p->bands, [&](const Band &b) { return b.id == id; });
    });
}

void DesignDocument::moveBand(int id, int toIndex) {
    apply(QStringLiteral("Переместить бэнд"), [&](ReportDefinition &d) {
        ReportPage *p = pageOf(d, id);
        if (!p)
            return;
        auto it = std::find_if(p->bands.begin(), p->bands.end(),
                               [&](const Band &b) { return b.id == id; });
        // The band is taken out first, so toIndex counts positions among the remaining bands.
        // Moving A to 2 in A, B, C leaves B, C and gives B, C, A; an index of 9 is clamped to 2.
        // The clamp must use the size after the erase.
        Band moved = std::move(*it);
        p->bands.erase(it);
        const int at = std::clamp(toIndex, 0, int(p->bands.size()));
        p->bands.insert(p->bands.begin() + at, std::move(moved));
    });
}

void DesignDocument::setBandHeight(int id, double height) {
    apply(QStringLiteral("Высота бэнда"), [&](ReportDefinition &d) {
        if (Band *b = findBand(d, id))
            b->height = std::max(0.0, height);
    });
}

void DesignDocument::setBandProperties(int id, const Band &props) {
    // Gives -1 for an unknown band, but then the edit returns before bandKindFree could use it as
    // an index.
    const int page = pageOfBand(id);
    apply(QStringLiteral("Свойства бэнда"), [&](ReportDefinition &d) {
        Band *b = findBand(d, id);
        if (!b)
            return;
        // A kind already taken by another band on the page is skipped quietly, while the other
        // properties are still applied.
        if (bandKindFree(page, props.kind, id))
            b->kind = props.kind;
        b->name = props.name;
        b->height = std::max(0.0, props.height);
        b->dataSource = props.dataSource;
        b->condition = props.condition;
        b->stretch = props.stretch;
        b->startNewPage = props.startNewPage;
        b->repeatOnNewPage = props.repeatOnNewPage;
    });
}

int DesignDocument::addObject(int bandId, ObjectKind kind, const QRectF &rect,
                              const QString &text) {
    const int id = def_.newObjectId();
    apply(QStringLiteral("Добавить объект"), [&](ReportDefinition &d) {
        Band *b = findBand(d, bandId);
        if (!b)
            return;
        ReportObject o;
        o.id = id;
        o.kind = kind;
        o.rect = normalizedObjectRect(kind, rect);
        o.text = kind == ObjectKind::Text ? text : QString();
        b->objects.push_back(std::move(o));
    });
    // The result comes from looking the object up after the edit, so a missing band yields 0
    // instead of an id that belongs to nothing.
    return object(id) ? id : 0;
}

QList<int> DesignDocument::addObjects(int bandId, const std::vector<ReportObject> &objects) {
    QList<int> ids;
    if (!band(bandId))
        return ids;
    // One fresh id is taken and the rest count up from it: starting at 41, three objects get 41,
    // 42 and 43. This needs the ids above the first to be unused as well.
    int next = def_.newObjectId();
    for (size_t i = 0; i < objects.size(); ++i)
        ids << next++;
    apply(QStringLiteral("Вставить"), [&](ReportDefinition &d) {
        // Needs no null check: the band was found in def_ above, and the edit receives a copy of
        // that same definition.
        Band *b = findBand(d, bandId);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            ReportObject o = objects[size_t(i)];
            o.id = ids[i];
            b->objects.push_back(std::move(o));
        }
    });
    return ids;
}

void DesignDocument::removeObjects(const QList<int> &ids) {
    apply(QStringLiteral("Удалить объекты"), [&](ReportDefinition &d) {
        forEachBand(d, [&](ReportPage &, Band &b) {
            // Ids that match nothing are ignored, and the removals from all bands form one undo
            // step.
            std::erase_if(b.objects, [&](const ReportObject &o) { return ids.contains(o.id); });
        });
    });
}

void DesignDocument::placeObjects(const std::vector<Placement> &placements, const QString &label) {
    apply(label, [&](ReportDefinition &d) {
        for (const Placement &pl : placements) {
            // Looked up afresh for each placement, because an earlier one may have shifted indices
            // or moved objects.
            auto [from, index] = locate(d, pl.objectId);
            Band *to = findBand(d, pl.bandId);
            // Comparing page pointers within the same copy keeps objects on their page. A
            // placement that fails is skipped while the others go ahead.
            if (!from || !to || pageOf(d, from->id) != pageOf(d, to->id))
                continue;
            ReportObject o = from->objects[index];
            o.rect = normalizedObjectRect(o.kind, pl.rect);
            if (from == to) {
                from->objects[index] = std::move(o);
            } else {
                // The object was copied out before this erase. In the new band it is appended, so
                // it becomes the topmost there, whereas a move within one band keeps its place in
                // the stack.
                from->objects.erase(from->objects.begin() + qsizetype(index));
                to->objects.push_back(std::move(o));
            }
        }
    });
}

void DesignDocument::alignObjects(const QList<int> &ids, AlignEdge edge) {
    if (ids.size() < 2 || !object(ids.first()))
        return;
    // Taken by value, since the edit works on a separate copy. Rectangles are relative to their
    // own band, so top and bottom alignment across bands matches offsets, not positions on the
    // paper.
    const QRectF anchor = object(ids.first())->rect;
    apply(QStringLiteral("Выровнять"), [&](ReportDefinition &d) {
        for (int id : ids.mid(1)) {
            ReportObject *o = findObject(d, id);
            if (!o)
                continue;
            QRectF &r = o->rect;
            switch (edge) {
            case AlignEdge::Left:
                r.moveLeft(anchor.left());
                break;
            case AlignEdge::Right:
                r.moveRight(anchor.right());
                break;
            case AlignEdge::Top:
                r.moveTop(anchor.top());
                break;
            case AlignEdge::Bottom:
                r.moveBottom(anchor.bottom());
                break;
            case AlignEdge::HorizontalCentre:
                // Only the position changes, not the size. An anchor from 10 to 50 has its centre
                // at 30, so an object 20 wide gets its left edge at 20.
                r.moveLeft(anchor.center().x() - r.width() / 2);
                break;
            case AlignEdge::VerticalCentre:
                r.moveTop(anchor.center().y() - r.height() / 2);
                break;
            }
        }
    });
}

void DesignDocument::sameSize(const QList<int> &ids, SizeDimension dimension) {
    if (ids.size() < 2 || !object(ids.first()))
        return;
    const QSizeF size = object(ids.first())->rect.size();
    apply(QStringLiteral("Одинаковый размер"), [&](ReportDefinition &d) {
        for (int id : ids.mid(1))
            if (ReportObject *o = findObject(d, id)) {
                // Each test excludes the opposite dimension, so Both passes the two of them. The
                // top-left corner stays where it is.
                if (dimension != SizeDimension::Height)
                    o->rect.setWidth(size.width());
                if (dimension != SizeDimension::Width)
                    o->rect.setHeight(size.height());
            }
    });
}

void DesignDocument::editObjects(const QList<int> &ids, const QString &label,
                                 const std::function<void(ReportObject &)> &edit) {
    apply(label, [&](ReportDefinition &d) {
        for (int id : ids)
            if (ReportObject *o = findObject(d, id)) {
                ReportObject copy = *o;
                edit(copy);
                // Restored after the callback, so it cannot break lookups by id. The rectangle is
                // normalized by the kind the callback left, which may differ from the earlier one.
                copy.id = o->id;
                copy.rect = normalizedObjectRect(copy.kind, copy.rect);
                *o = std::move(copy);
            }
    });
}

// Replaces the whole list at once, so the caller passes the complete set, and an identical list
// leaves no step.
void DesignDocument::setVariables(const std::vector<Variable> &variables) {
    apply(QStringLiteral("Переменные"), [&](ReportDefinition &d) { d.variables = variables; });
}

void DesignDocument::setDataSources(const std::vector<DataSource> &sources) {
    apply(QStringLiteral("Источники данных"),
          [&](ReportDefinition &d) { d.dataSources = sources; });
}

} // namespace report::design
