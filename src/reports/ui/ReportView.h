#pragma once

#include "uikit/ModeView.h"
#include "uikit/ExpandedFolders.h"

#include <functional>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class ReportPreview;
}

// The "Отчеты" mode: the reports the user may see on the left, the selected report's parameter
// panel across the top and its preview below.
class TReportViewForm : public ModeView {
  public:
    explicit TReportViewForm(QWidget *parent);
    ~TReportViewForm() override;

    QWidget *panel() override { return pnlModeRep; }
    bool OnLogin() override;
    void OnLogout() override;
    void RefreshData() override;
    void PrintCurrent() override;
    void ExportCurrent() override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override;

    QWidget *pnlModeRep;
    QTreeWidget *treeRep;
    QWidget *pnlRepPrm;
    report::ReportPreview *frPreview;

    // The IDREP of the selected report node; 0 for the root, a folder or nothing.
    int selectedReport() const;

  private:
    void addKeys();
    // Fills the tree with the user's reports, keeping the open folders; false when none.
    bool fillTree();
    // After reports were added, renamed or deleted: the tree again, the selection kept.
    void followReportList();
    void selectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void clearPreview();
    void showPreview(bool shown);

    QSplitter *splitter_;
    QStackedWidget *previewStack_;
    QLabel *emptyPicture_;
    int treeWidth_ = 200;
    bool revertingSelection_ = false;
    ExpandedFolders expandedFolders_;
    std::function<void()> previousListener_;
    int loadedReport_ = 0; // the report the engine holds; 0 after a failed load
};
