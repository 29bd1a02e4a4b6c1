#pragma once

#include <functional>

// The report view follows the administration: the windows that add, rename or delete reports
// say so here, and the view's tree is filled again. Installing returns the previous listener.
using ReportListListener = std::function<void()>;
ReportListListener InstallReportListListener(ReportListListener listener);
void ReportListChanged();
