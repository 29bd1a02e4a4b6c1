/*
 * Fills pages from the top with a cursor, y_, that moves down as bands take their place. begin()
 * has to come first, since bands land on the last page of the shared report; then placeHeader(),
 * any number of place() and breakPage() calls, and finish() for the last footer. place() loops
 * until its band is used up, moving it to a new page or cutting it with splitAt() and carrying on
 * with the remainder.
 */
#include "reports/engine/PageFlow.h"

#include "reports/engine/TextMeasure.h"

namespace report {

PageFlow::PageFlow(PreparedReport &out, QSizeF pageSize, double top, double bottom,
                   double footerHeight, Hooks hooks)
    : out_(out), size_(pageSize), top_(top), bottom_(bottom), footerHeight_(footerHeight),
      hooks_(std::move(hooks)), pageNumber_(int(out.pages.size())) {}

void PageFlow::begin() {
    const size_t expected = out_.pages.empty() ? 0 : out_.pages.back().objects.size();
    out_.pages.push_back({size_, {}});
    out_.pages.back().objects.reserve(expected); // pages of a report hold about as many objects
    ++pageNumber_;
    y_ = contentTop_ = top_;
    if (hooks_.pageStarted)
        hooks_.pageStarted();
}

void PageFlow::placeHeader() {
    if (!hooks_.pageHeader)
        return;
    if (auto header = hooks_.pageHeader()) {
        y_ += header->height;
        put(std::move(*header), y_ - header->height, PageBand::Header);
    }
    contentTop_ = y_;
}

void PageFlow::newPage() {
    // The footer goes first: put() writes to the last page, and begin() appends a new one and
    // raises the page number.
    closePage();
    begin();
    placeHeader();
}

void PageFlow::closePage() {
    if (!hooks_.pageFooter)
        return;
    if (auto footer = hooks_.pageFooter())
        put(std::move(*footer), contentBottom(), PageBand::Footer);
}

void PageFlow::finish() { closePage(); }

void PageFlow::breakPage() {
    if (y_ > contentTop_)
        newPage();
}

void PageFlow::put(LaidBand &&band, double y, PageBand from) {
    auto &objects = out_.pages.back().objects;
    for (PreparedObject &o : band.objects) {
        o.rect.translate(0, y);
        o.pageBand = from;
        objects.push_back(std::move(o));
    }
    band.objects.clear();
}

void PageFlow::place(LaidBand band) {
    const double pageRoom = contentBottom() - contentTop_;
    for (;;) {
        if (band.height <= free() + 1e-9) {
            // Called before put(), which moves the objects out of the band; the height survives
            // for the line after it.
            if (hooks_.placed)
                hooks_.placed(band);
            put(std::move(band), y_);
            y_ += band.height;
            return;
        }
        const bool pageEmpty = y_ <= contentTop_ + 1e-9;
        // With 40 free of 250, a band of 60 moves to the next page, while a breakable one of 300
        // is cut here at 40.
        if (!pageEmpty && (band.height <= pageRoom || !band.canBreak)) {
            newPage();
            continue;
        }
        if (!band.canBreak) { // taller than any page: shown clipped rather than lost
            if (hooks_.placed)
                hooks_.placed(band);
            put(std::move(band), y_);
            y_ = contentBottom();
            return;
        }
        LaidBand rest = splitAt(band, free());
        if (band.objects.empty() && pageEmpty) { // not even one line fits: keep it whole
            band = std::move(rest);
            // Without this the same cut could repeat for ever; the next turn finds that the band
            // fits or places it as too tall.
            band.canBreak = false;
            continue;
        }
        put(std::move(band), y_);
        y_ = contentBottom();
        newPage();
        band = std::move(rest);
    }
}

LaidBand PageFlow::splitAt(LaidBand &band, double at) const {
    LaidBand rest;
    rest.canBreak = true;
    rest.height = band.height - at;
    std::vector<PreparedObject> kept;
    for (PreparedObject &o : band.objects) {
        if (o.rect.bottom() <= at + 1e-9) {
            kept.push_back(std::move(o));
            continue;
        }
        if (o.rect.top() >= at) {
            o.rect.translate(0, -at);
            rest.objects.push_back(std::move(o));
            continue;
        }
        // Crosses the cut: a text keeps the lines that fit above it; anything else moves down.
        if (o.kind == ObjectKind::Text) {
            const ObjectStyle &style = out_.styles[size_t(o.style)];
            const double room = at - o.rect.top() - TextPadding;
            qsizetype cut = 0;
            for (const TextLine &line : o.lines)
                if (line.top + line.height <= room + 1e-9)
                    cut = line.start + line.length;
            // cut is the text index after the last line that fits. The tail drops leading line
            // breaks, which would open the next page with empty lines, and both halves are laid
            // out again because their texts and boxes changed.
            if (cut > 0) {
                PreparedObject tail = o;
                tail.text = o.text.mid(cut);
                while (tail.text.startsWith('\n'))
                    tail.text.remove(0, 1);
                tail.rect = QRectF(o.rect.left(), 0, o.rect.width(), o.rect.bottom() - at);
                o.text = o.text.left(cut).trimmed();
                o.rect.setBottom(at);
                LayOut(o, style);
                LayOut(tail, style);
                kept.push_back(std::move(o));
                rest.objects.push_back(std::move(tail));
                continue;
            }
        }
        o.rect.moveTop(0);
        // An object moved down whole can need more than the band had left: cut at 40, a band of 60
        // with an object from 30 to 60 leaves 20, raised to 30.
        rest.height = std::max(rest.height, o.rect.height());
        rest.objects.push_back(std::move(o));
    }
    band.objects = std::move(kept);
    band.height = at;
    return rest;
}

} // namespace report
