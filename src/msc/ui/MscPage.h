#pragma once

#include <QWidget>

class TwndMainMsc;

// A page of the maintenance view: created on its first show, kept, and reloaded by Activate at
// every show.
class MscPage : public QWidget {
    Q_OBJECT
  public:
    explicit MscPage(TwndMainMsc &main, QWidget *parent = nullptr) : QWidget(parent), main_(main) {}
    virtual void Activate() = 0;
    // The page's report; pages without one print nothing.
    virtual void Print() {}

  protected:
    TwndMainMsc &main_;
};
