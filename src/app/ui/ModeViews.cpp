/*
 * Maps the program's modes and window menu items to the feature code that implements them, so the
 * main window needs no feature headers of its own. CreateModeView builds a view at once and gives
 * it to the caller, while FeatureWindow returns only a function that opens the window when called.
 * Features that need the settings file get its path from here.
 */
#include "app/ui/ModeViews.h"

#include "admin/ui/AdminWindows.h"
#include "app/globals.h"
#include "ctrlmodules/ui/CtrlModulesForm.h"
#include "db/DataMod.h"
#include "dyngraf/ui/DyngrafViewForm.h"
#include "input/ui/InputView.h"
#include "msc/ui/TwndMainMsc.h"
#include "reports/ui/ReportVarsForm.h"
#include "reports/ui/ReportView.h"
#include "reports/ui/ReportsForm.h"
#include "reports/ui/ScriptForm.h"
#include "session/Session.h"
#include "shifts/ui/ShiftWindows.h"
#include "trends/ui/TrendListForm.h"
#include "trends/ui/TrendViewForm.h"

std::unique_ptr<ModeView> CreateModeView(Mode mode, QWidget *parent) {
    switch (mode) {
    case Mode::Reports:
        return std::make_unique<TReportViewForm>(parent);
    case Mode::Trends:
        return std::make_unique<TTrendViewForm>(parent);
    case Mode::ManualInput:
        // The view gets a function instead of a path, so the name is worked out from globals()
        // whenever the view asks.
        return std::make_unique<TInputViewForm>(parent, [] { return IniFilePath(); });
    case Mode::Maintenance:
        return CreateMscModeView([] { return IniFilePath(); }, parent);
    case Mode::DynGraf:
        return std::make_unique<TDyngrafViewForm>(parent);
    case Mode::CtrlModules:
        return std::make_unique<TfrmCtrlModules>(parent);
    }
    // Reached only by a value outside the cases above; the switch has no default, so compilers can
    // warn when a new Mode lacks a case.
    return nullptr;
}

WindowOpener FeatureWindow(WindowItem item) {
    // Makes an opener for one dictionary; d is captured by value because the opener outlives this
    // call.
    auto dictionary = [](Dictionary d) {
        return [d](QWidget *parent) { ShowDictionaryWindow(d, parent); };
    };
    switch (item) {
    case WindowItem::Modules:
        return ShowModulesWindow;
    case WindowItem::Users:
        return ShowUsersWindow;
    case WindowItem::ModuleGroups:
        return dictionary(Dictionary::Groups);
    case WindowItem::ModulePairs:
        return dictionary(Dictionary::Pairs);
    case WindowItem::ProductTags:
        return dictionary(Dictionary::ProductTags);
    case WindowItem::ExtraDatabases:
        return dictionary(Dictionary::ExtraDatabases);
    case WindowItem::Products:
        return dictionary(Dictionary::Products);
    case WindowItem::Brigades:
        return dictionary(Dictionary::Brigades);
    case WindowItem::ModuleBrigadesProducts:
        return dictionary(Dictionary::ModuleAssignment);
    case WindowItem::Shifts:
        return ShowShiftsWindow;
    case WindowItem::BrigadeShifts:
        return ShowBrigadeShiftsWindow;
    case WindowItem::IdleTimes:
        return ShowIdleCommentsWindow;
    case WindowItem::ReportVariables:
        return ShowReportVarsForm;
    case WindowItem::ReportEditor:
        return [](QWidget *parent) { ShowReportsForm(parent, IniFilePath()); };
    case WindowItem::TrendEditor:
        return [](QWidget *parent) { ShowTrendListForm(parent, IniFilePath()); };
    case WindowItem::Scripts:
        return ShowScriptForm;
    // Every current item has a case, so only one added without a case gets this empty function;
    // calling it would throw, so callers test it first.
    default:
        return {};
    }
}
