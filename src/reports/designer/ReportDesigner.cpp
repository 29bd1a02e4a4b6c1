/*
 * Runs the designer window on the caller's report; exec() blocks until the window closes.
 */
#include "reports/designer/ReportDesigner.h"

#include "reports/designer/DesignerWindow.h"

namespace report {

void RunReportDesigner(QWidget *parent, Report &report, const DesignerOptions &options) {
    design::DesignerWindow window(report, options, parent);
    window.exec();
}

} // namespace report
