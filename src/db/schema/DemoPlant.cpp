/*
 * Fills a new plant database with demo configuration, then calls the statistics and maintenance
 * fills in the same transaction. ConfigurationWriter writes dictionaries, shift schedules,
 * modules, groups and users in the order the foreign keys need, with keys fixed in the code.
 * FillDemoPlant commits once and only then moves the key generators past those keys, because rows
 * with explicit keys leave the generators where they were. The module types, and the rights other
 * than the one written here, must be in the database before it starts.
 */
#include "db/schema/DemoPlant.h"

#include "base/PasswordHash.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/DemoLayout.h"
#include "db/schema/DemoMaintenance.h"
#include "db/schema/DemoRows.h"
#include "db/schema/DemoStatistics.h"
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBSeeds.h"

namespace {

// One account with its grants; the numbers in rights and modules become rows of USERPREV and
// USERMDL.
struct DemoUser {
    int id;
    QString name;
    QString info;
    QString password;
    QList<int> rights;
    QList<int> modules;      // visible
    // Only entries that are also in modules take effect, since writeUsers walks modules and looks
    // them up here.
    QList<int> inputModules; // visible and open to manual input
};

// Takes a plain function pointer, so a condition has to be a function or a lambda without
// captures; the ids keep the order of DemoModules().
QList<int> modulesWhere(bool (*keep)(const DemoModule &)) {
    QList<int> ids;
    for (const DemoModule &m : DemoModules())
        if (keep(m))
            ids << m.id;
    return ids;
}

// FillDemoStatistics asks for an enabled module as well, so a disabled one with a rate passes here
// and yet gets no statistics.
bool withStatistics(const DemoModule &m) { return m.kgPerHour > 0; }
bool anyModule(const DemoModule &) { return true; }

class ConfigurationWriter {
  public:
    ConfigurationWriter(fb::Transaction &trn, const QDateTime &now) : trn_(trn), now_(now) {}

    // MODULES refers to schedules, products and brigades; groups, pairs, tags and user grants
    // refer to modules. Writing modules earlier or later would break a foreign key on insert.
    void write() {
        writeDictionaries();
        writeSchedules();
        writeModules();
        writeGroups();
        writeUsers();
    }

  private:
    void writeDictionaries() {
        // Keys start at 1 because row 0 of PRODUCT and BRIGADA is already taken by the "none"
        // entries that CreatePlantDatabase inserts.
        RowInserter products(trn_, "PRODUCT", {"IDPROD", "NAME", "DESCR", "CODE"});
        products.add(
            {1, QString("Комбикорм ПК-1"), QString("Полнорационный комбикорм для птицы"), 101});
        products.add({2, QString("Комбикорм ПК-5"), QString("Комбикорм для бройлеров"), 105});
        products.add(
            {3, QString("Комбикорм КК-60"), QString("Комбикорм для крупного рогатого скота"), 160});
        products.add({4, QString("Пшеница 3 класс"), QString("Зерно продовольственное"), 201});
        products.add({5, QString("Ячмень фуражный"), QString("Зерно кормовое"), 202});

        RowInserter brigades(trn_, "BRIGADA", {"IDBRIG", "NAME", "DESCR", "CODE"});
        const char *masters[] = {"Смирнов А.В.", "Волков Д.С.", "Орлова Е.Н.", "Зайцев П.И."};
        for (int i = 0; i < 4; ++i)
            brigades.add(
                {i + 1, QString("Бригада №%1").arg(i + 1), QString("Мастер ") + masters[i], i + 1});

        // Adds one right only. The others granted in writeUsers must already be in PREVILEGS,
        // which USERPREV.IDPREV refers to.
        RowInserter rights(trn_, "PREVILEGS", {"IDPREV", "NAME", "INFO"});
        rights.add(
            {Right::IdleTimes, QString("Простои"), QString("Комментарии к простоям оборудования")});
    }

    void writeSchedules() {
        RowInserter lists(trn_, "SMENALIST", {"IDSL", "NAME"});
        RowInserter shifts(trn_, "SMENAS",
                           {"IDSMENA", "IDSL", "SMENANUM", "NAME", "TIMEBEG", "TIMEEND"});
        for (const DemoSchedule &s : DemoSchedules()) {
            // The list row goes first, as SMENAS.IDSL refers to it.
            lists.add({s.id, s.name});
            for (const DemoShift &shift : s.shifts)
                shifts.add({shift.id, s.id, shift.number,
                            shift.number == 3 ? QString("3-я смена")
                                              : QString("%1-ая смена").arg(shift.number),
                            shift.timeBeg, shift.timeEnd});
        }
    }

    void writeModules() {
        RowInserter modules(trn_, "MODULES",
                            {"IDM",           "IDMT",        "NAME",       "DESCR",
                             "IDSL",          "SVRNAME",     "ENABLED",    "ARCVALSIZE",
                             "ARCOUTSIZE",    "ARCOUTPER",   "ARCOUTTIME", "TIMEIDLE",
                             "IDPROD",        "IDBRIG",      "WMUL",       "PROTOCOLVERSION",
                             "ARCSTATUS_OFF", "OUTCALCMODE", "WNORM",      "DIME"});
        // Cyclic archives of 10000 records written every ten minutes; idle times from five
        // minutes on; output from the Output tag (OUTCALCMODE 0).
        const int archiveSize = 10000, archivePeriod = 600, idleSeconds = 300;
        // Every module starts with the brigade of shift 1 today, counted with the number of shifts
        // in schedule 1, whatever its own schedule.
        const int shiftsNow = int(DemoScheduleById(1).shifts.size());
        // Values go in by position, so this list and the column list above must change together.
        for (const DemoModule &m : DemoModules())
            modules.add({m.id,
                         m.typeId,
                         m.name,
                         m.descr,
                         m.scheduleId,
                         m.server,
                         m.enabled ? 1 : 0,
                         archiveSize,
                         archiveSize,
                         archivePeriod,
                         archivePeriod,
                         idleSeconds,
                         DemoProduct(m, now_.date()),
                         DemoBrigade(now_.date(), 1, shiftsNow),
                         m.wmul,
                         1,
                         0,
                         0,
                         m.wnorm,
                         m.dime});
    }

    void writeGroups() {
        RowInserter groups(trn_, "MGROUP", {"IDGROUP", "NAME", "DESCR", "CODE"});
        RowInserter members(trn_, "MGROUPMOD", {"IDGROUP", "IDM"});
        const struct {
            const char *name;
            const char *descr;
            QList<int> modules;
        } list[] = {
            {"Приемка", "Весы приемки сырья", {1, 2, 17}},
            {"Линия 1", "Дозирование линии 1", {5, 6}},
            {"Линия 2", "Дозирование линии 2", {7, 8}},
            {"Линия 3", "Дозирование линии 3", {9, 10, 11}},
            {"Энергоучет", "Счетчики энергоресурсов", {12, 13, 14, 15, 16}},
        };
        int id = 0;
        for (const auto &g : list) {
            // Braced lists are evaluated from left to right, so id * 10 already sees the new id:
            // groups 1 to 5 get codes 10 to 50.
            groups.add({++id, QString(g.name), QString(g.descr), id * 10});
            for (int m : g.modules)
                members.add({id, m});
        }

        RowInserter pairs(trn_, "MPAIR", {"IDPAIR", "NAME", "DESCR", "M1", "M2"});
        // An explicit key keeps the MPAIR_BI trigger from drawing one; FillDemoPlant moves the
        // generator past it at the end.
        pairs.add({1, QString("Ввод 1"), QString("Активная и реактивная энергия ввода 1"), 12, 13});

        RowInserter tags(trn_, "PRODUCTTAGS", {"ID", "IDM", "IDPROD", "TAGNAME"});
        tags.add({1, 5, 1, "VNT01.Recipe01"});
        tags.add({2, 5, 2, "VNT01.Recipe02"});
        tags.add({3, 8, 1, "DKK01.Recipe01"});
        tags.add({4, 8, 3, "DKK01.Recipe03"});
    }

    void writeUsers() {
        const QList<int> all = modulesWhere(anyModule);
        const QList<int> weighed = modulesWhere(withStatistics);
        // The Supervisor entry leaves name, info and password empty because only its grants are
        // written below.
        const QList<DemoUser> users = {
            {SupervisorUserId,
             {},
             {},
             {},
             {Right::Brigades, Right::Products, Right::AssignBrigades, Right::AssignProducts,
              Right::BrigadeSetup, Right::DynGraf, Right::ManualInput, Right::CtrlModules,
              Right::Maintenance, Right::IdleTimes, Right::ExportReport},
             all,
             weighed},
            {2,
             QString("Оператор"),
             QString("Оператор весовой"),
             "1234",
             {Right::DynGraf, Right::ManualInput, Right::CtrlModules},
             {1, 2, 3, 4, 5, 6, 8, 10, 12, 13},
             {1, 2, 3}},
            {3,
             QString("Технолог"),
             QString("Технолог производства"),
             "1234",
             {Right::Brigades, Right::Products, Right::AssignBrigades, Right::AssignProducts,
              Right::BrigadeSetup, Right::IdleTimes, Right::ExportReport},
             weighed,
             {}},
            {4,
             QString("Механик"),
             QString("Механик по ремонту оборудования"),
             "1234",
             {Right::Maintenance},
             {},
             {}},
        };
        RowInserter accounts(trn_, "USERS", {"IDUSER", "NAME", "INFO", "PSW"});
        RowInserter rights(trn_, "USERPREV", {"IDUSER", "IDPREV"});
        RowInserter modules(trn_, "USERMDL", {"IDUSER", "IDM", "INPENABLE"});
        for (const DemoUser &user : users) {
            if (user.id != SupervisorUserId) // the upgrade has made that one
                accounts.add({user.id, user.name, user.info, HashPassword(user.password)});
            for (int right : user.rights)
                rights.add({user.id, right});
            // INPENABLE comes out as 1 for the operator's modules 1, 2 and 3 and as 0 for the
            // other seven, such as 12.
            for (int m : user.modules)
                modules.add({user.id, m, user.inputModules.contains(m) ? 1 : 0});
        }
    }

    fb::Transaction &trn_;
    const QDateTime now_;
};

} // namespace

void FillDemoPlant(fb::Database &db, const QDateTime &end, int days) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    trn.start();
    ConfigurationWriter(trn, end).write();
    FillDemoStatistics(trn, end, days);
    FillDemoMaintenance(trn, end, DefaultMaintenancePrefix);
    // An exception before this point skips the commit for all three fills. The commit has to come
    // before AdvanceGenerators, which reads the highest keys in its own transaction and would not
    // see uncommitted rows.
    trn.commit();
    AdvanceGenerators(db, PlantKeyGenerators());
    AdvanceGenerators(db, MaintenanceKeyGenerators());
}
