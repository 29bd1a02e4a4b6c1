#pragma once

#include "reports/engine/Report.h"

#include <QString>

// The report engine object of the program: it holds one definition at a time, the one the
// report view, the designer or an export loaded last.
report::Report &frReport();

// The trimmed EXTRADB list of the report loaded last.
QString &CurrentReportExtraDb();
