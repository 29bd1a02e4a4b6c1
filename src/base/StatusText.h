#pragma once

#include <QString>

#include <functional>

// Where status text goes: the main window installs its status-bar setter, tests record the
// texts, headless tools keep the default that drops them. Lets logic report progress without
// knowing about windows.
using StatusSink = std::function<void(const QString &text)>;

// Returns the sink that was installed before; an empty sink drops the texts.
StatusSink InstallStatusSink(StatusSink sink);

void SetStatusText(const QString &text);
