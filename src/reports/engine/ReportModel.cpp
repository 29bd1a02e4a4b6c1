/*
 * Provides lookups over a report definition: data sources by name, the next free id, and band
 * kinds to and from their names. The band functions share one table, so both directions always
 * agree.
 */
#include "reports/engine/ReportModel.h"

#include <algorithm>
#include <array>

namespace report {

namespace {

// These names are stored in saved definitions as a band's "kind", so renaming one would stop
// existing reports from loading.
constexpr std::array<std::pair<BandKind, const char *>, 12> BandNames = {{
    {BandKind::ReportTitle, "ReportTitle"},
    {BandKind::PageHeader, "PageHeader"},
    {BandKind::PageFooter, "PageFooter"},
    {BandKind::MasterHeader, "MasterHeader"},
    {BandKind::MasterData, "MasterData"},
    {BandKind::MasterFooter, "MasterFooter"},
    {BandKind::GroupHeader, "GroupHeader"},
    {BandKind::GroupFooter, "GroupFooter"},
    {BandKind::DetailHeader, "DetailHeader"},
    {BandKind::DetailData, "DetailData"},
    {BandKind::DetailFooter, "DetailFooter"},
    {BandKind::Summary, "Summary"},
}};

} // namespace

// The first match wins. The pointer refers into dataSources and becomes invalid when that vector
// reallocates.
const DataSource *ReportDefinition::findDataSource(const QString &name) const {
    for (const DataSource &s : dataSources)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

int ReportDefinition::newObjectId() const {
    // Bands and objects share one number range: bands 1 and 4 with an object 7 give 8, and an
    // empty definition gives 1.
    int top = 0;
    for (const ReportPage &page : pages)
        for (const Band &band : page.bands) {
            top = std::max(top, band.id);
            for (const ReportObject &o : band.objects)
                top = std::max(top, o.id);
        }
    return top + 1;
}

QString BandKindName(BandKind kind) {
    for (const auto &[k, name] : BandNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

std::optional<BandKind> BandKindFromName(const QString &name) {
    for (const auto &[k, n] : BandNames)
        if (name == QLatin1String(n))
            return k;
    return std::nullopt;
}

} // namespace report
