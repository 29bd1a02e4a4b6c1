#pragma once

#include "reports/engine/PreparedReport.h"

class QPrinter;

namespace report {

// Prints the pages of the printer's range (all when none is set), each in its own size.
// Returns the number of pages printed; 0 when the printer could not be started.
int PrintReport(const PreparedReport &report, QPrinter &printer);

} // namespace report
