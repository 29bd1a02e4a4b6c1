/*
 * Carries report objects through the clipboard by wrapping them in a report of one page and one
 * band, which SaveDefinition and LoadDefinition turn to bytes and back. Both functions rely on
 * that shape: what ObjectsToMime puts in the first band of the first page is what ObjectsFromMime
 * takes out.
 */
#include "reports/designer/document/ObjectClipboard.h"

#include "reports/engine/ReportFile.h"
#include "reports/engine/ReportXml.h"

#include <QStringList>

namespace report::design {

std::unique_ptr<QMimeData> ObjectsToMime(const std::vector<ReportObject> &objects) {
    Band band;
    band.id = 1;
    band.kind = BandKind::MasterData;
    band.objects = objects;
    ReportPage page;
    page.bands = {band};
    ReportDefinition holder;
    holder.pages = {page};
    auto data = std::make_unique<QMimeData>();
    data->setData(ObjectsMimeType, SaveDefinition(holder));
    QStringList texts;
    for (const ReportObject &o : objects)
        if (o.kind == ObjectKind::Text && !o.text.isEmpty())
            texts << o.text;
    data->setText(texts.join(u'\n'));
    return data;
}

std::vector<ReportObject> ObjectsFromMime(const QMimeData *data) {
    if (!data || !data->hasFormat(ObjectsMimeType))
        return {};
    try {
        const ReportDefinition holder = LoadDefinition(data->data(ObjectsMimeType));
        // Calling front() on an empty container is undefined, so both levels are checked first.
        if (holder.pages.empty() || holder.pages.front().bands.empty())
            return {};
        return holder.pages.front().bands.front().objects;
    } catch (const ReportFormatError &) {
        return {}; // another program's data under our name: nothing to paste
    }
}

} // namespace report::design
