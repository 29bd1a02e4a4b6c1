/*
 * Sends a range of report pages to a printer through the same page painter that the preview uses,
 * scaled from millimetres to printer dots. Page numbers are 1-based in the range and 0-based in
 * the loop.
 */
#include "reports/engine/ui/PrintReport.h"

#include "reports/engine/PagePainter.h"

#include <QPainter>
#include <QPrinter>

namespace report {

int PrintReport(const PreparedReport &report, QPrinter &printer) {
    const int count = int(report.pages.size());
    int from = 1, to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(count, printer.toPage());
    }
    // Also catches an empty report, where the range is 1 to 0.
    if (from > to)
        return 0;
    printer.setFullPage(true);
    auto pageSize = [&](int i) {
        return QPageSize(report.pages[size_t(i)].size, QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    };
    printer.setPageSize(pageSize(from - 1));
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    PagePainter pages(report);
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1) {
            // The size applies to the page that newPage starts, so it is set first; the first page
            // got its size before begin.
            printer.setPageSize(pageSize(i));
            printer.newPage();
        }
        pages.paint(painter, i, printer.resolution() / 25.4);
    }
    painter.end();
    return to - from + 1;
}

} // namespace report
