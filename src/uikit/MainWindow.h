#pragma once

class QWidget;

// The program's main window as the shared windows see it: message windows and choosers centre
// on it. The main window registers itself; null before and after it exists.
void RegisterMainWindow(QWidget *window);
QWidget *MainWindow();

// Moves window to the centre of the main window, or of the screen when there is none.
void CentreOnMainWindow(QWidget *window);
