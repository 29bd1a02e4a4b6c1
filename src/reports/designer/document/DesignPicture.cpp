/*
 * Builds a one-page PreparedReport showing the design itself, with text taken from the definition.
 * It follows the given layout, which must come from the same page, and places objects by PaperRect
 * in stacking order. Captions are not part of the result.
 */
#include "reports/designer/document/DesignPicture.h"

#include "reports/designer/document/TextExpressions.h"
#include "reports/engine/TextMeasure.h"

namespace report::design {

PreparedReport DesignPicture(const ReportDefinition &definition, int page,
                             const PageLayout &layout) {
    PreparedReport picture;
    PreparedPage out;
    out.size = layout.paper;
    const ReportPage &source = definition.pages.at(size_t(page));
    for (const BandPlace &place : layout.bands) {
        for (const ReportObject &o : source.bands[size_t(place.index)].objects) {
            PreparedObject p;
            p.kind = o.kind;
            p.rect = PaperRect(place, o);
            const auto style = std::find(picture.styles.begin(), picture.styles.end(), o.style);
            // Equal styles share one entry. The index is taken before push_back, which may
            // invalidate the iterator; for a new style it already equals the position about to be
            // filled.
            p.style = int(style - picture.styles.begin());
            if (style == picture.styles.end())
                picture.styles.push_back(o.style);
            if (o.kind == ObjectKind::Text) {
                p.text = WithoutFormats(o.text);
                p.lines = LayoutLines(p.text, o.style, o.rect.width());
            } else if (o.kind == ObjectKind::Picture && !o.picture.isEmpty()) {
                // The size before the push is the new picture's index.
                p.picture = int(picture.pictures.size());
                picture.pictures.push_back(o.picture);
            }
            out.objects.push_back(std::move(p));
        }
    }
    picture.pages.push_back(std::move(out));
    return picture;
}

} // namespace report::design
