#pragma once

#include "uikit/ModeView.h"

#include <QString>

#include <functional>

class QSplitter;

// A stand-in mode view for the shell's tests: the mode's title (and its tree, where the
// mode has one) and the rule that decides whether the user sees the mode's button.
class EmptyModeView : public ModeView {
  public:
    EmptyModeView(const QString &title, bool withTree, std::function<bool()> buttonRule,
                  QWidget *parent);

    QWidget *panel() override { return panel_; }
    bool OnLogin() override { return buttonRule_(); }
    void OnLogout() override {}
    int treeWidth() const override { return treeWidth_; }
    void setTreeWidth(int width) override;

  private:
    QWidget *panel_;
    QSplitter *splitter_ = nullptr;
    std::function<bool()> buttonRule_;
    int treeWidth_ = 200;
};
