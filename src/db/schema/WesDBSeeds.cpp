/*
 * Holds the fixed rows that CheckDatabase writes into MODTYPES and PREVILEGS. Both lists are built
 * on the first call and handed out by reference, and their order is the order of seeding.
 */
#include "db/schema/WesDBSeeds.h"

namespace {

// Latin-1 is enough here because the names and files are plain ASCII.
ModuleTypeSeed type(int id, const char *name, const char *file) {
    return {id, QString::fromLatin1(name), QString::fromLatin1(file)};
}

// The right names are Cyrillic literals, so they are decoded as UTF-8; Latin-1 would turn each
// letter into two wrong characters.
RightSeed right(int id, const char *name, const char *info) {
    return {id, QString::fromUtf8(name), QString::fromUtf8(info)};
}

} // namespace

// The order carries meaning: the second entry for id 22 must stay after the first, since
// SeedModuleType lets the last one win. The longest name, Vantor.DozKkorm, takes 15 of the 16
// characters and the files take 10 of 12. Firebird refuses a longer string, and the seeding would
// then roll that row back and go on without it.
const std::vector<ModuleTypeSeed> &BuiltInModuleTypes() {
    // Controller families with their suppliers' property plug-ins; names and files are kept
    // within MODTYPES' 16 and 12 characters.
    static const std::vector<ModuleTypeSeed> types = {
        type(1, "Vantor", "vantor.dll"),
        type(2, "Vantor.DozKkorm", "vantor.dll"),
        type(3, "Vantor.DozJidk", "vantor.dll"),
        type(4, "Vantor.Konveer", "vantor.dll"),
        type(5, "DozKRT", "dozkrt.dll"),
        type(6, "DozKRT.Mix", "dozkrt.dll"),
        type(7, "DozKRT.Bunker", "dozkrt.dll"),
        type(8, "Tensor.VK", "tensor.dll"),
        type(9, "Tensor.VKD", "tensor.dll"),
        type(10, "Tensor.Auto", "tensor.dll"),
        type(11, "Tensor.Vagon", "tensor.dll"),
        type(12, "Kalibr.LV", "kalibr.dll"),
        type(13, "Kalibr.LVD", "kalibr.dll"),
        type(14, "Kalibr.Platf", "kalibr.dll"),
        type(15, "Kalibr.Potok", "kalibr.dll"),
        type(16, "Strela.M1", "strela.dll"),
        type(17, "Strela.M2", "strela.dll"),
        type(18, "Strela.Dozator", "strela.dll"),
        type(19, "Strela.Fasov", "strela.dll"),
        type(20, "Impuls.Schet", "impuls.dll"),
        type(21, "Impuls.Potok", "impuls.dll"),
        type(22, "Impuls.Rashod", "impuls.dll"),
        type(23, "Impuls.Energo", "impuls.dll"),
        type(24, "Impuls.Gaz", "impuls.dll"),
        type(25, "Impuls.Voda", "impuls.dll"),
        type(26, "Impuls.Par", "impuls.dll"),
        type(27, "OPC.Generic", ""),
        type(28, "Manual", ""),
        // The energy and flow counters of the dynamic graphs took over id 22.
        type(22, "Impuls.Counter", "impuls.dll"),
        type(29, "Standard", ""),
    };
    return types;
}

// Ids run from 10 to 19, then 100. Keep new ones at 10 or above, because CheckDatabase deletes the
// lower ids right before it seeds this list. A changed text here reaches only plants that lack the
// row, as SeedRight leaves existing ones alone.
const std::vector<RightSeed> &BuiltInRights() {
    static const std::vector<RightSeed> rights = {
        right(Right::Administration, "Администрирование", "Управление конфигурацией"),
        right(Right::Brigades, "Справочник бригад", "Редактирование справочника бригад"),
        right(Right::Products, "Справочник продуктов", "Редактирование справочника продуктов"),
        right(Right::AssignBrigades, "Назначение бригад", "Назначение модулям текущих бригад"),
        right(Right::AssignProducts, "Назначение продуктов",
              "Назначение модулям текущих продуктов"),
        right(Right::BrigadeSetup, "Назначение сменам бригад",
              "Назначение каждой смене номера бригады, которая в ней работала"),
        right(Right::DynGraf, "Динамические графики", "Динамические графики энергопотребления"),
        right(Right::ManualInput, "Ручной ввод", "Ручной ввод весовых данных"),
        right(Right::CtrlModules, "Статус молулей", "Отображение состояния модулей"),
        right(Right::Maintenance, "Учет тех/обслуживания",
              "Учет технического обслуживания с применения считывателей карт"),
        right(Right::ExportReport, "Экспорт", "Сохранение отчетов в файл"),
    };
    return rights;
}
