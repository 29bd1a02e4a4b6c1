#include "reports/engine/ui/PrintService.h"

#include <QPrintDialog>
#include <QPrinter>

namespace report {

bool DialogPrintService::setUp(QPrinter &printer, int pageCount, QWidget *parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace report
