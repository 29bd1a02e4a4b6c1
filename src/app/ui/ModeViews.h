#pragma once

#include "uikit/ModeView.h"

#include <functional>
#include <memory>

// The view of a mode as the program builds it; the one place a mode's own view plugs in.
std::unique_ptr<ModeView> CreateModeView(Mode mode, QWidget *parent);

// The menu and toolbar items of the main window that open a feature's own window.
enum class WindowItem {
    Shifts,
    Modules,
    ModuleGroups,
    ModulePairs,
    ProductTags,
    ReportVariables,
    ReportEditor,
    TrendEditor,
    Users,
    Scripts,
    ExtraDatabases,
    Products,
    Brigades,
    ModuleBrigadesProducts,
    IdleTimes,
    BrigadeShifts,
};

// Opens the item's window over parent; empty while the feature brings no window for it.
using WindowOpener = std::function<void(QWidget *parent)>;
WindowOpener FeatureWindow(WindowItem item);
