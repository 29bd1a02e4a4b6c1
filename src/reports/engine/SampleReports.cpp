/*
 * Keeps a fixed list of demo reports and writes them to the database. Installing walks that list:
 * each sample gets a new key, its definition is read from the program's resources into the REPORTS
 * row, and the same key then goes into the USERREP rows. The statements share one transaction, so
 * a failure halfway leaves no partly installed set.
 */
#include "reports/engine/SampleReports.h"

#include "base/WholeFile.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <QDateTime>

namespace report {

// Built on the first call and shared afterwards, so the returned reference stays valid while the
// program runs.
const std::vector<SampleReport> &SampleReports() {
    static const std::vector<SampleReport> samples = {
        {":/reports/samples/ShiftReport.frf", "Демо\\Сменный отчет по модулям",
         "Выработка модулей за смену с итогами",
         "DATETIME DT {LABEL=Дата}{DATE}{FORMAT=yyyymmdd}\r\n"
         "COMBOBOX SMENA {LABEL=Смена}{ADD=1}{ADD=2}{ADD=3}\r\n"},
        {":/reports/samples/MonthlyProduction.frf", "Демо\\Месячный отчет по продуктам",
         "Выработка за месяц, сгруппированная по продуктам",
         "DATETIME MONTH {LABEL=Месяц}{DATE}{FORMAT=yyyymm}\r\n"},
        {":/reports/samples/ModuleShifts.frf", "Демо\\Смены модулей за период",
         "Модули и их смены за период",
         "DATETIME DT1 {LABEL=С}{DATE}{FORMAT=yyyy.mm.dd}\r\n"
         "DATETIME DT2 {LABEL=По}{DATE}{FORMAT=yyyy.mm.dd}\r\n"},
    };
    return samples;
}

QByteArray SampleDefinition(const SampleReport &sample) { return ReadWholeFile(sample.file); }

void InstallSampleReports(fb::Database &db) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    trn.start();
    fb::Statement id(trn);
    fb::Statement insert(trn, "INSERT INTO REPORTS (IDREP, NAME, DESCR, DTUPDATE, FRFILE, PRMLIST) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
    fb::Statement grant(trn, "INSERT INTO USERREP (IDUSER, IDREP) SELECT IDUSER, ? FROM USERS");
    const QDateTime stamp = QDateTime::currentDateTime();
    for (const SampleReport &s : SampleReports()) {
        // A generator works outside transaction control: a rollback removes the rows but leaves a
        // gap in the keys.
        const int idrep = id.scalar("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
        insert.clearParams();
        insert.setParam(0, idrep);
        insert.setParam(1, s.name);
        insert.setParam(2, s.descr);
        // Cut to whole seconds: 14:05:09.731 is stored as 14:05:09. The clock was read before the
        // loop, so the samples share one time.
        insert.setParam(3, QDateTime(stamp.date(), QTime(stamp.time().hour(), stamp.time().minute(),
                                                         stamp.time().second())));
        insert.setParam(4, SampleDefinition(s));
        insert.setParam(5, s.prmList);
        insert.execute();
        // Adds a row for each user in USERS at this moment.
        grant.setParam(0, idrep);
        grant.execute();
    }
    trn.commit();
}

} // namespace report
