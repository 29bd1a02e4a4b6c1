#pragma once

#include "trends/TrendRec.h"
#include "uikit/ExpandedFolders.h"
#include "uikit/ModeView.h"

#include <QPrinter>

#include <functional>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TrendChart;

// The "Графики" mode: the trends the user may see on the left, the selected trend's parameter
// panel across the top and its chart below.
class TTrendViewForm : public ModeView {
  public:
    explicit TTrendViewForm(QWidget *parent);
    ~TTrendViewForm() override;

    QWidget *panel() override { return pnlModeTrd; }
    bool OnLogin() override;
    void OnLogout() override;
    void RefreshData() override;
    void PrintCurrent() override;
    void ExportCurrent() override;
    void KeyReleased(QKeyEvent *event) override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override;

    // The printer setup before printing; the platform's print dialog unless replaced (tests).
    void setPrinterSetup(std::function<bool(QPrinter &, QWidget *)> setup);

    QWidget *pnlModeTrd;
    QTreeWidget *treeTrd;
    QWidget *pnlTrdPrm;
    TrendChart *chart;

    // The IDTRD of the selected node; 0 for the root, a folder or nothing.
    int selectedTrend() const;
    bool chartShown() const;

  private:
    void selectionChanged(QTreeWidgetItem *current);
    bool loadTrend(int idtrd);
    void showChart(bool shown);

    QSplitter *splitter_;
    QStackedWidget *chartStack_;
    QLabel *emptyPicture_;
    TTrendRec trend_; // the current trend, read by the refresh
    bool hasDatabase_ = false;
    int treeWidth_ = 200;
    bool clearing_ = false;
    ExpandedFolders expandedFolders_;
    std::function<bool(QPrinter &, QWidget *)> printerSetup_;
};
