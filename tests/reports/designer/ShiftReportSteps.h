#pragma once

#include "reports/designer/document/DesignDocument.h"

// The demo report "Сменный отчет по модулям" built from an empty page with the designer's own
// edit operations, each the one a menu, a mouse gesture or the inspector makes. Returns the
// number of undo steps it took.
namespace designtest {

int BuildShiftReport(report::design::DesignDocument &doc);

} // namespace designtest
