/*
 * Lets the user pick the printer and page range in a modal dialog, writing the choices into the
 * caller's printer. The folder guard is declared first and so outlives the dialog.
 */
#include "reports/engine/ui/PrintService.h"

#include "base/SaveFileBox.h"
#include "base/ScopedCurrentFolder.h"

#include <QPrintDialog>
#include <QPrinter>

namespace report {

bool DialogPrintService::setUp(QPrinter &printer, int pageCount, QWidget *parent) {
    const ScopedCurrentFolder documents(DocumentsFolder());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace report
