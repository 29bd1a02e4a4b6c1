/*
 * Keeps a single listener, swapped by exchange so that the previous one can be put back, and skips
 * the call when none is installed.
 */
#include "reports/ReportListChanged.h"

#include <utility>

namespace {
ReportListListener &listener() {
    static ReportListListener current;
    return current;
}
} // namespace

ReportListListener InstallReportListListener(ReportListListener next) {
    return std::exchange(listener(), std::move(next));
}

void ReportListChanged() {
    if (const ReportListListener &l = listener())
        l();
}
