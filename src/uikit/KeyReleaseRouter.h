#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Hands each key released within a window to one receiver, once per key: at the widget that has
// the focus (or the window itself when nothing has), before the event travels up to the
// parents. Lives as long as the window.
class KeyReleaseRouter : public QObject {
  public:
    KeyReleaseRouter(QWidget *window, std::function<void(QKeyEvent *)> deliver);
    ~KeyReleaseRouter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *window_;
    std::function<void(QKeyEvent *)> deliver_;
};
