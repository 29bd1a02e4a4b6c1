#pragma once

class QPrinter;
class QWidget;

namespace report {

// Chooses the printer and pages before the preview prints; the program asks the user with the
// platform's print dialog, tests answer without blocking.
class PrintService {
  public:
    virtual ~PrintService() = default;
    // False when the user cancelled. The printer's page range (if any) limits the pages printed.
    virtual bool setUp(QPrinter &printer, int pageCount, QWidget *parent) = 0;
};

class DialogPrintService : public PrintService {
  public:
    bool setUp(QPrinter &printer, int pageCount, QWidget *parent) override;
};

} // namespace report
