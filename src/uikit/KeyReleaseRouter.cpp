/*
 * Filters the events of the whole application and passes on the key releases that reach the
 * focused widget of one window.
 */
#include "uikit/KeyReleaseRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyReleaseRouter::KeyReleaseRouter(QWidget *window, std::function<void(QKeyEvent *)> deliver)
    : QObject(window), window_(window), deliver_(std::move(deliver)) {
    qApp->installEventFilter(this);
}

KeyReleaseRouter::~KeyReleaseRouter() { qApp->removeEventFilter(this); }

bool KeyReleaseRouter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // A release that a widget ignores is offered to its parents in turn and passes this filter
        // again each time.
        if (widget && widget->window() == window_ && (focus ? widget == focus : widget == window_))
            deliver_(static_cast<QKeyEvent *>(event));
    }
    return false;
}
