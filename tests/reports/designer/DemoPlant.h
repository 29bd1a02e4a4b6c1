#pragma once

// The demo plant database with forty days of statistics up to 3 March 2025, made once per test
// program (filling it is the slow part), and a report that reads it through "pFIBDb".
#include "db/Fb.h"
#include "reports/engine/Report.h"

namespace designtest {

fb::ConnectParams &DemoPlantParams();

// A report over the definition whose "pFIBDb" is the given attachment.
report::Report ReportOn(fb::Database &db, report::ReportDefinition definition = {});

// The sample definition from the program's resources (":/reports/samples/<file>").
report::ReportDefinition SampleDefinition(const QString &file);

} // namespace designtest
