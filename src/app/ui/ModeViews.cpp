#include "app/ui/ModeViews.h"

#include "app/ModeRules.h"
#include "app/globals.h"
#include "app/ui/EmptyModeView.h"
#include "db/DataMod.h"
#include "input/ui/InputView.h"
#include "session/Session.h"
#include "shifts/ui/ShiftWindows.h"

std::unique_ptr<ModeView> CreateModeView(Mode mode, QWidget *parent) {
    auto view = [parent](const char *title, bool withTree, std::function<bool()> rule) {
        return std::make_unique<EmptyModeView>(QString::fromUtf8(title), withTree, std::move(rule),
                                               parent);
    };
    auto right = [](int id) { return [id] { return HasRight(id); }; };
    switch (mode) {
    case Mode::Reports:
        return view("Отчеты", true, [] { return UserHasReports(dm()); });
    case Mode::Trends:
        return view("Графики", true, [] { return UserHasTrends(dm()); });
    case Mode::ManualInput:
        return std::make_unique<TInputViewForm>(parent, [] { return IniFilePath(); });
    case Mode::Maintenance:
        return view("Учет технологического обслуживания", false, right(Right::Maintenance));
    case Mode::DynGraf:
        return view("Динамические графики", false, right(Right::DynGraf));
    case Mode::CtrlModules:
        return view("Модули управления", false, right(Right::CtrlModules));
    }
    return nullptr;
}

WindowOpener FeatureWindow(WindowItem item) {
    switch (item) {
    case WindowItem::Shifts:
        return ShowShiftsWindow;
    case WindowItem::BrigadeShifts:
        return ShowBrigadeShiftsWindow;
    case WindowItem::IdleTimes:
        return ShowIdleCommentsWindow;
    default:
        return {};
    }
}
