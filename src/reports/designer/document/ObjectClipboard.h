#pragma once

#include "reports/engine/ReportModel.h"

#include <QMimeData>

#include <memory>
#include <vector>

// Report objects on the system clipboard, so that they can be pasted into another report, in
// this designer or in another running program. The objects travel in the definition file's own
// form (a page with one band holding them), so every property, pictures included, arrives as it
// left; the plain text beside it holds their texts for pasting anywhere else.
namespace report::design {

inline const QString ObjectsMimeType = QStringLiteral("application/x-gravolt-report-objects");

std::unique_ptr<QMimeData> ObjectsToMime(const std::vector<ReportObject> &objects);
// The objects the data holds; empty when it holds none of ours or they cannot be read.
std::vector<ReportObject> ObjectsFromMime(const QMimeData *data);

} // namespace report::design
