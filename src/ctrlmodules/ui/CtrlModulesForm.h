#pragma once

#include "ctrlmodules/CtrlModules.h"
#include "uikit/ModeView.h"

#include <QHash>
#include <QTimer>

class QGridLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The "Модули управления" mode: the user's modules in a tree and, for the selected controller,
// its link, state, weights and output with Start, Stop, the output limit and the dosing task.
class TfrmCtrlModules : public ModeView {
  public:
    explicit TfrmCtrlModules(QWidget *parent, DataClientSource source = nullptr);
    ~TfrmCtrlModules() override;

    QWidget *panel() override { return panel_; }
    bool OnLogin() override;
    void OnLogout() override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override;

    // The 500 ms tick: refreshes the objects with an active client and the view when shown.
    void tmrRefreshTimer();
    void UpdateView();

    QTreeWidget *treeModules = nullptr;
    QTimer tmrRefresh;
    TCtrlModules &Modules() { return modules_; }
    TCtrlModuleBase *Current() const { return current_; }

    void btStartClick();
    void btStopClick();
    void btOutputLimitClick();
    void btTaskClick();
    void btTaskOffClick();

  private:
    void fillTree();
    void treeSelectionChanged();
    QLabel *addRow(QGridLayout *grid, const char *caption, QList<QWidget *> &block);
    static void showBlock(const QList<QWidget *> &block, bool shown);

    TCtrlModules modules_;
    TCtrlModuleBase *current_ = nullptr;
    QHash<QTreeWidgetItem *, TCtrlModuleBase *> objectOf_;
    QWidget *panel_;
    QSplitter *splitter_;
    int treeWidth_ = 200;

    QLabel *serverLink_, *typeCaption_;
    QLabel *link_, *state_, *weight1_, *output_, *weight2_, *lastValue_;
    QLabel *taskMode_, *taskCounter_, *taskRequired_, *taskDone_;
    QPushButton *btStart_, *btStop_, *btOutputLimit_, *btTask_, *btTaskOff_;
    QList<QWidget *> moduleBlock_, taskBlock_;
    CtrlModuleViewText shown_;
};
