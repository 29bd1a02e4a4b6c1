#pragma once

#include "dyngraf/DynGraf.h"
#include "dyngraf/DynGrafLayout.h"
#include "uikit/ModeView.h"

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

// The "Динамические графики" mode: one row per counter module with its productivity as a bar
// against the norm line. Rows are redrawn only where their text or size changed.
class TDyngrafViewForm : public ModeView {
  public:
    explicit TDyngrafViewForm(QWidget *parent, DataClientSource source = nullptr,
                              DynGrafModuleLoader loader = LoadDynGrafModules);
    ~TDyngrafViewForm() override;

    QWidget *panel() override { return pnlDynGraf; }
    bool OnLogin() override;
    void OnLogout() override;
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override { treeWidth_ = width; }

    TDynGraf *Graf() const { return graf_.get(); }
    // Places the rows for the current values (the graphs' draw request when the panel shows).
    void Draw();

    QWidget *pnlDynGraf;
    QScrollArea *DynGrafScrollBox;
    QFrame *VertLine;

  private:
    struct RowControls {
        QLabel *name;
        QLabel *value;
        QFrame *bar;
        QFrame *over;
        DynGrafRowLayout shown;
    };
    void clearRows();
    RowControls makeRow(bool lime);

    DataClientSource source_;
    DynGrafModuleLoader loader_;
    std::unique_ptr<TDynGraf> graf_;
    QWidget *content_;
    std::vector<RowControls> rows_;
    int treeWidth_ = 200;
};
