#pragma once

#include "reports/engine/PreparedReport.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;
class PrintService;

// Shows a prepared report page by page with zoom, navigation, find, print, save and export.
// Embedded by the report view and the maintenance pages. Boxes go through the Dialogs service,
// printing through a PrintService.
class ReportPreview : public QWidget {
    Q_OBJECT

  public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setReport(PreparedReport report);
    void clear();
    const PreparedReport &report() const { return report_; }
    bool isEmpty() const { return report_.pages.empty(); }

    int pageCount() const { return int(report_.pages.size()); }
    int currentPage() const { return page_; } // 0-based
    void setCurrentPage(int page);

    double zoom() const { return zoom_; }
    void setZoom(double zoom); // 1.0 is the paper's real size; kept within 0.1 .. 8
    void zoomIn();
    void zoomOut();
    void fitWidth();

    // Finds the next text (without regard to case) after the last match, wrapping around; shows
    // its page and marks it. False when the report holds no such text.
    bool find(const QString &text);
    // Puts the keyboard into the find field with its text selected.
    void focusFind();
    // The object the last find marked, if any.
    const PreparedObject *foundObject() const;

    void setPrintService(std::unique_ptr<PrintService> service);
    // Print with the print service; the number of pages printed.
    int print();
    // Ask for a file and save the prepared report (".frp") or export it (any export format).
    void save();
    void exportReport();

    // Whether the user may put the report into files: saving, exporting and printing to a file.
    // Without it the toolbar offers neither command and every one of them writes nothing.
    void setFileWritesAllowed(bool allowed);
    bool fileWritesAllowed() const { return fileWritesAllowed_; }

  signals:
    void pageChanged(int page);

  private:
    void buildToolBar();
    void updateState();
    void scrollToMark();
    void saveTo(const QString &path);

    PreparedReport report_;
    int page_ = 0;
    double zoom_ = 1.0;
    int foundPage_ = -1, foundObject_ = -1;
    QString lastFind_;
    std::unique_ptr<PrintService> printService_;
    PageView *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QSpinBox *pageBox_ = nullptr;
    QLabel *pageTotal_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    QLineEdit *findEdit_ = nullptr;
    QList<QAction *> reportActions_; // enabled only while a report is shown
    QList<QAction *> fileActions_;   // shown only while file writes are allowed
    bool fileWritesAllowed_ = true;
};

} // namespace report
