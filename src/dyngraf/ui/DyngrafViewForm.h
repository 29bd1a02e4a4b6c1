#pragma once

#include "dyngraf/DynGraf.h"
#include "dyngraf/DynGrafLayout.h"
#include "uikit/ModeView.h"

#include <memory>
#include <vector>

#include <QColor>
#include <QFrame>

class QLabel;
class QScrollArea;

// A solid rectangle of one colour, painted by itself so that style sheets cannot hide it.
class TShape : public QFrame {
  public:
    TShape(const QColor &colour, QWidget *parent) : QFrame(parent), colour_(colour) {}
    const QColor &colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent *) override;

  private:
    QColor colour_;
};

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
