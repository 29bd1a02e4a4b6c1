#pragma once

#include <functional>

class QApplication;
class TForm1;

// One run of the program on an application object: the main window, then the data module, the
// event loop, and the same orderly end for "Выход" and for the stop signals of a desktop session
// or service manager. started runs once the main window is shown. Returns the exit code.
int RunProgram(QApplication &app, const std::function<void(TForm1 &)> &started = {});

// The application-wide settings of a run: names, the decimal point, the windowed dialogs.
void ConfigureApplication();
