/*
 * Holds the fixed tables of a demo plant, its shift schedules and its weighing and counter
 * modules, and computes which product and brigade belong to a date. Modules point to a schedule by
 * id, which DemoScheduleById() resolves. The tables are built on first use and live until the
 * program ends, so the references handed out stay valid. Products and brigades come from the date
 * by arithmetic alone, so the same input gives the same answer on every run.
 */
#include "db/schema/DemoLayout.h"

#include "db/schema/WesDBSeeds.h"

#include <stdexcept>

namespace {

constexpr int Vantor = 1;
constexpr int VantorDozKkorm = 2;
constexpr int DozKRT = 5;

DemoModule module(int id, int type, const char *name, const char *descr, int schedule, double wmul,
                  const char *server, double kgPerHour, double kgPerBatch) {
    DemoModule m;
    m.id = id;
    m.typeId = type;
    m.name = QString(name);
    m.descr = QString(descr);
    m.scheduleId = schedule;
    m.wmul = wmul;
    m.server = QString(server);
    m.dime = QString("кг");
    m.kgPerHour = kgPerHour;
    m.kgPerBatch = kgPerBatch;
    return m;
}

// Counters have no weight output, so both kg figures are 0; the unit set by module() is replaced
// and wnorm carries the typical level instead.
DemoModule counter(int id, const char *name, const char *descr, double wmul, const char *dime,
                   double wnorm) {
    DemoModule m = module(id, CounterModuleTypeId, name, descr, 1, wmul, "ENERGO", 0, 0);
    m.dime = QString(dime);
    m.wnorm = wnorm;
    return m;
}

// Works on its own copy; the zero output also marks the module as having no statistics.
DemoModule disabled(DemoModule m) {
    m.enabled = false;
    m.kgPerHour = 0;
    return m;
}

} // namespace

const std::vector<DemoSchedule> &DemoSchedules() {
    // Shift ids run on across both schedules, while numbers restart at 1. Times are decimal hhmm,
    // so 759 is 07:59, and a shift whose end is below its start, such as 2000 to 759, runs past
    // midnight.
    static const std::vector<DemoSchedule> schedules = {
        {1, QString("2 смены по 12 часов"), {{1, 1, 800, 1959}, {2, 2, 2000, 759}}},
        {2, QString("3 смены по 8 часов"), {{3, 1, 800, 1559}, {4, 2, 1600, 2359}, {5, 3, 0, 759}}},
    };
    return schedules;
}

const DemoSchedule &DemoScheduleById(int id) {
    for (const DemoSchedule &s : DemoSchedules())
        if (s.id == id)
            return s;
    throw std::out_of_range("demo schedule");
}

int DemoProduct(const DemoModule &m, const QDate &date) {
    constexpr int products = 5;
    // The whole-number division changes the product every seven days, and the id shifts modules
    // against each other. On Julian day 2460311 the week is 351473: module 1 gets 351474 % 5 + 1 =
    // 5, module 2 gets 1.
    return int((date.toJulianDay() / 7 + m.id) % products) + 1;
}

int DemoBrigade(const QDate &date, int shiftNumber, int shiftsPerDay) {
    constexpr int brigades = 4;
    // Numbers the shifts consecutively across days, so each next shift gets the next brigade;
    // shiftNumber must run from 1 to shiftsPerDay. With two shifts, day 2460311 gives brigades 4
    // and 1, and the next day begins with 2.
    return int((date.toJulianDay() * shiftsPerDay + shiftNumber) % brigades) + 1;
}

const std::vector<DemoModule> &DemoModules() {
    static const std::vector<DemoModule> modules = {
        module(1, StandardModuleTypeId, "VES01", "Приемка\\Весы автомобильные №1", 1, 10, "ARC1",
               12000, 20000),
        module(2, StandardModuleTypeId, "VES02", "Приемка\\Весы автомобильные №2", 1, 10, "ARC1",
               9000, 20000),
        module(3, StandardModuleTypeId, "VES03", "Отгрузка\\Весы отгрузки", 2, 1000, "ARC1", 15000,
               25000),
        module(4, StandardModuleTypeId, "VES04", "Фасовка\\Весы фасовки", 2, 1, "ARC1", 2000, 50),
        module(5, Vantor, "VNT01", "Линия 1\\Дозатор компонентов", 1, 10, "ARC1", 6000, 1000),
        module(6, Vantor, "VNT02", "Линия 1\\Дозатор премиксов", 1, 1, "ARC1", 400, 25),
        module(7, Vantor, "VNT03", "Линия 2\\Дозатор компонентов", 2, 10, "ARC2", 8000, 1000),
        module(8, VantorDozKkorm, "DKK01.1", "Линия 2\\Комбикормовый дозатор", 2, 10, "ARC2", 7000,
               2000),
        module(9, VantorDozKkorm, "DKK02.1", "Линия 3\\Комбикормовый дозатор", 1, 10, "ARC2", 5000,
               2000),
        module(10, DozKRT, "KRT01.1", "Линия 3\\Дозатор КРТ №1", 1, 1, "ARC2", 3000, 500),
        module(11, DozKRT, "KRT02", "Линия 3\\Дозатор КРТ №2", 1, 1, "ARC2", 2500, 500),
        counter(12, "EM01.0", "Энергия\\Ввод 1 активная", 0.1, "кВт*ч", 800),
        counter(13, "EM01.1", "Энергия\\Ввод 1 реактивная", 0.1, "квар*ч", 300),
        counter(14, "EM02.0", "Энергия\\Ввод 2 активная", 0.1, "кВт*ч", 600),
        counter(15, "GAS01.3", "Энергия\\Газ котельной", 0.01, "м3", 120),
        disabled(counter(16, "EM03.0", "Энергия\\Резервный ввод", 0.1, "кВт*ч", 0)),
        disabled(module(17, StandardModuleTypeId, "VES05", "Приемка\\Весы резервные", 1, 10, "ARC1",
                        0, 0)),
    };
    return modules;
}
