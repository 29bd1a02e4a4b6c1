/*
 * Holds a guarded pointer to the main window, which turns null by itself when that window is
 * destroyed, and centres other windows on it.
 */
#include "uikit/MainWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget> mainWindow;

} // namespace

void RegisterMainWindow(QWidget *window) { mainWindow = window; }

QWidget *MainWindow() { return mainWindow; }

void CentreOnMainWindow(QWidget *window) {
    QRect area;
    if (mainWindow && mainWindow->isVisible())
        area = mainWindow->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // The frame includes the title bar, and move() places the frame's corner, so both sides match.
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}
