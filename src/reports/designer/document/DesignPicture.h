#pragma once

#include "reports/designer/document/DesignLayout.h"
#include "reports/engine/PreparedReport.h"

// The design page drawn as the engine draws prepared pages: every object at its place on the
// paper with its text as written (expressions in brackets, their display formats left to the
// inspector), laid out in its own style and font.
namespace report::design {

PreparedReport DesignPicture(const ReportDefinition &definition, int page,
                             const PageLayout &layout);

} // namespace report::design
