#pragma once

// Fresh scripted Dialogs for a test: installed, and returned to answer boxes and read the texts.
#include "base/ScriptedDialogs.h"

#include <memory>

inline ScriptedDialogs *InstallScriptedDialogs() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
    return dialogs;
}
