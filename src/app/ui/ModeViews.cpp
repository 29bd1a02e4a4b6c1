#include "app/ui/ModeViews.h"

#include "app/ModeRules.h"
#include "app/ui/EmptyModeView.h"
#include "db/DataMod.h"
#include "reports/ui/ReportVarsForm.h"
#include "reports/ui/ReportView.h"
#include "session/Session.h"

std::unique_ptr<ModeView> CreateModeView(Mode mode, QWidget *parent) {
    auto view = [parent](const char *title, bool withTree, std::function<bool()> rule) {
        return std::make_unique<EmptyModeView>(QString::fromUtf8(title), withTree, std::move(rule),
                                               parent);
    };
    auto right = [](int id) { return [id] { return HasRight(id); }; };
    switch (mode) {
    case Mode::Reports:
        return std::make_unique<TReportViewForm>(parent);
    case Mode::Trends:
        return view("Графики", true, [] { return UserHasTrends(dm()); });
    case Mode::ManualInput:
        return view("Ручной ввод", true, right(Right::ManualInput));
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
    case WindowItem::ReportVariables:
        return ShowReportVarsForm;
    default:
        return {};
    }
}
