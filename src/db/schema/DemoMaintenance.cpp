/*
 * Fills the maintenance tables of one schema with a small, consistent set of demo rows.
 * FillDemoMaintenance builds a writer that goes from readers, persons and cards to schedules, and
 * then to tasks with the card readings that closed them. Rows refer to each other by fixed numbers
 * written in the code, so a number changed in one method has to follow in the others. Times count
 * from `now`, and the caller owns the transaction and commits it.
 */
#include "db/schema/DemoMaintenance.h"

#include "db/schema/DemoRows.h"

namespace {

// Stored as plain numbers in the status column of the task table; a task that has not expired by
// `now` stays Open.
enum TaskStatus { Open = 0, Done = 1, DoneLate = 2, Overdue = 3, Cancelled = 4 };

class MaintenanceWriter {
  public:
    MaintenanceWriter(fb::Transaction &trn, const QDateTime &now, const QString &prefix)
        : trn_(trn), now_(now), prefix_(prefix) {}

    void write() {
        writeReaders();
        writePersons();
        writeCards();
        writeSchedules();
        writeTasks();
    }

  private:
    QString table(const char *name) const { return prefix_ + "_" + QLatin1String(name); }

    void link(const char *name, const QStringList &columns,
              const QList<std::pair<int, int>> &rows) {
        RowInserter links(trn_, table(name), columns);
        for (const auto &[a, b] : rows)
            links.add({a, b});
    }

    void writeReaders() {
        RowInserter readers(trn_, table("reader"),
                            {"id", "name", "readertype", "idname", "isgroup", "deleted"});
        readers.add({1, QString("Цех 1"), QVariant(), QVariant(), 1, 0});
        readers.add({2, QString("Цех 2"), QVariant(), QVariant(), 1, 0});
        readers.add({3, QString("Дробилка №1"), "kestrano", "KST01", 0, 0});
        readers.add({4, QString("Пресс-гранулятор"), "kestrano", "KST02", 0, 0});
        readers.add({5, QString("Смеситель"), "kestrano", "KST03", 0, 0});
        readers.add({6, QString("Котельная"), "kestrano", "KST04", 0, 0});
        readers.add({7, QString("Склад сырья"), "kestrano", "KST05", 0, 1});
        // Readers 1 and 2 are the groups (isgroup 1): 3 and 4 belong to the first, 5 and 6 to the
        // second. Reader 7 is marked deleted and joins neither.
        link("readergroup", {"reader_id", "reader_group_id"}, {{3, 1}, {4, 1}, {5, 2}, {6, 2}});
    }

    void writePersons() {
        RowInserter persons(trn_, table("person"), {"id", "name", "isgroup", "deleted"});
        persons.add({1, QString("Слесари"), 1, 0});
        persons.add({2, QString("Электрики"), 1, 0});
        persons.add({3, QString("Иванов Иван Иванович"), 0, 0});
        persons.add({4, QString("Петров Петр Петрович"), 0, 0});
        persons.add({5, QString("Сидоров Сергей Николаевич"), 0, 0});
        persons.add({6, QString("Кузнецова Анна Викторовна"), 0, 0});
        link("persongroup", {"person_id", "person_group_id"}, {{3, 1}, {4, 1}, {5, 2}, {6, 2}});
    }

    void writeCards() {
        RowInserter cards(trn_, table("card"), {"id", "code", "person_id", "dt_create", "deleted"});
        const QDateTime issued = now_.addDays(-120);
        // Persons 3 to 6 get cards 1 to 4, codes "12,34567" to "12,34570". writeTasks relies on
        // this offset of 2 when it logs a reading with card person - 2.
        for (int person = 3; person <= 6; ++person)
            cards.add({person - 2, QStringLiteral("12,%1").arg(34564 + person), person, issued, 0});
        // Cards handed in or not yet issued wait unbound.
        cards.add({5, "15,10001", QVariant(), now_.addDays(-10), 0});
        cards.add({6, "15,10002", QVariant(), now_.addDays(-2), 0});
    }

    void writeSchedules() {
        RowInserter schedules(trn_, table("schedule"),
                              {"id", "descr", "duration", "expire", "autotask", "timetbl"});
        schedules.add({1, QString("Смазка подшипников дробилки"), 30, 120, 1, "w 1 3 5/800;"});
        schedules.add({2, QString("Осмотр пресса-гранулятора"), 15, 60, 1, "e /900 2100;"});
        schedules.add(
            {3, QString("Проверка электрооборудования"), 60, 240, 0, "m 1 15/1000 1400;"});
        // The quotes keep letters such as d and w out of the date format: 31 January 2030 gives "d
        // 20300131/730;w 6/1000;".
        schedules.add({4, QString("Замена фильтров котельной"), 120, 1440, 0,
                       now_.date().addDays(30).toString("'d 'yyyyMMdd'/730;w 6/1000;'")});
        link("schedulereader", {"schedule_id", "reader_id"}, {{1, 3}, {2, 4}, {3, 2}, {4, 6}});
        link("scheduleperson", {"schedule_id", "person_id"},
             {{1, 1}, {2, 3}, {2, 4}, {3, 2}, {4, 5}});
    }

    // The inspections of schedule 2 at reader 4, twice a day: a week closed by the staff's
    // cards (some late, one overdue, one cancelled) and the open ones still ahead.
    void writeTasks() {
        RowInserter tasks(trn_, table("task"),
                          {"id", "schedule_id", "reader_id", "descr", "dt_create", "dt_begin",
                           "dt_end", "dt_expire", "status", "person_id", "dt_reg"});
        RowInserter assigned(trn_, table("taskperson"), {"task_id", "person_id"});
        RowInserter journal(trn_, table("input"),
                            {"id", "dt", "card_id", "reader_id", "person_id", "task_id"});
        const QString descr = QString("Осмотр пресса-гранулятора");
        const int reader = 4;
        int id = 0;
        int reading = 0;
        for (int day = -6; day <= 1; ++day)
            for (const QTime &time : {QTime(9, 0), QTime(21, 0)}) {
                const QDateTime begin(now_.date().addDays(day), time);
                // The 15 minutes to the end and the 60 to expiry repeat the duration and expire
                // values that writeSchedules stores for schedule 2, so the two places must change
                // together.
                const QDateTime end = begin.addSecs(15 * 60);
                const QDateTime expire = begin.addSecs(60 * 60);
                // Taken before id grows, so odd tasks go to person 3 and even ones to person 4,
                // the two linked to schedule 2.
                const int person = 3 + id % 2;
                ++id;
                int status = Open;
                QVariant regPerson, regTime;
                // Only an expired task has an outcome, picked by its number: task 3 gives 3 % 7 =
                // 3 and is late, task 8 gives 1 and is done in time. A 9:00 task is still Open at
                // 10:00 sharp.
                if (expire < now_) {
                    status = id % 7 == 3   ? DoneLate
                             : id % 7 == 5 ? Overdue
                             : id % 7 == 6 ? Cancelled
                                           : Done;
                    if (status == Done || status == DoneLate) {
                        regPerson = person;
                        // Done falls 10 minutes after the start, inside the 15; late falls at 15 +
                        // 20 = 35 minutes, past the end but before the expiry at 60.
                        regTime = status == Done ? begin.addSecs(10 * 60) : end.addSecs(20 * 60);
                        journal.add({++reading, regTime, person - 2, reader, person, id});
                    }
                }
                tasks.add({id, 2, reader, descr, begin.addDays(-1), begin, end, expire, status,
                           regPerson, regTime});
                assigned.add({id, 3});
                assigned.add({id, 4});
            }
        // A job added by hand, and readings that closed nothing: a walk-by and an unbound card.
        tasks.add({++id, QVariant(), 6, QString("Проверка давления в котле"), now_.addSecs(-3600),
                   now_.addSecs(3600), now_.addSecs(3600 + 20 * 60), now_.addSecs(3 * 3600), Open,
                   QVariant(), QVariant()});
        assigned.add({id, 5});
        // Card 3 belongs to person 5, so the walk-by names that person; card 5 has no owner and
        // its person stays null.
        journal.add({++reading, now_.addDays(-1).addSecs(-1800), 3, 6, 5, QVariant()});
        journal.add({++reading, now_.addDays(-2).addSecs(-900), 5, 3, QVariant(), QVariant()});
    }

    fb::Transaction &trn_;
    const QDateTime now_;
    const QString prefix_;
};

} // namespace

void FillDemoMaintenance(fb::Transaction &trn, const QDateTime &now, const QString &prefix) {
    MaintenanceWriter(trn, now, prefix).write();
}
