#pragma once

#include "reports/engine/ReportModel.h"

#include <vector>

// What the designer calls bands and objects, in Russian.
namespace report::design {

QString BandKindCaption(BandKind kind);
// The caption strip's text: kind, name and data source.
QString BandCaption(const Band &band);
// Every band kind in the order the designer offers them.
const std::vector<BandKind> &BandKinds();

QString ObjectKindCaption(ObjectKind kind);

} // namespace report::design
