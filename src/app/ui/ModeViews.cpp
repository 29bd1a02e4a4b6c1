#include "app/ui/ModeViews.h"

#include "app/ModeRules.h"
#include "app/globals.h"
#include "app/ui/EmptyModeView.h"
#include "ctrlmodules/ui/CtrlModulesForm.h"
#include "db/DataMod.h"
#include "dyngraf/ui/DyngrafViewForm.h"
#include "msc/ui/TwndMainMsc.h"
#include "session/Session.h"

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
        return view("Ручной ввод", true, right(Right::ManualInput));
    case Mode::Maintenance:
        return CreateMscModeView([] { return IniFilePath(); }, parent);
    case Mode::DynGraf:
        return std::make_unique<TDyngrafViewForm>(parent);
    case Mode::CtrlModules:
        return std::make_unique<TfrmCtrlModules>(parent);
    }
    return nullptr;
}

WindowOpener FeatureWindow(WindowItem) { return {}; }
