/*
 * Builds a fixed list of trends as TTrendRec values, turns them into body text with
 * FormatTrendBody, and can store that list in the database. The SQL texts hold "@" names and
 * braced expressions that must match the parameter names declared in the same trend's params
 * lines: DT for the navigator charts, MOD and DAY for the hourly one. The list is built on first
 * use and then shared. Installing it writes a trend row and the user grants for each entry, and
 * commits once at the end.
 */
#include "trends/DemoTrends.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "trends/TrendBody.h"

#include <QDateTime>

namespace {

// The low byte is red and the high byte blue, so 0x0000FF is red and 0xFF0000 is blue.
constexpr TrendColour Red = 0x0000FF, Blue = 0xFF0000, Green = 0x008000, White = 0xFFFFFF;

// The DT value is read as two stamps of 19 characters, the length of "yyyy.mm.dd hh:nn:ss":
// characters 1 to 19 give the start and 23 to 41 the end, with three characters between them. Both
// ends belong to the period.
const QString kPeriod = QStringLiteral("dt>='{copy('@DT',1,19)}' and dt<='{copy('@DT',23,19)}'");

// Output in kg/h of one module from its output archive over the navigator's period.
QString outputSql(const char *module) {
    // Both markers are filled by a single arg call, which does not search the inserted text for
    // further markers.
    return QStringLiteral("select dt, outwes*m.wmul/1000 as fy from arcout a, modules m where\r\n"
                          "m.name='%1' and a.idm=m.idm and\r\n%2\r\norder by dt")
        .arg(QLatin1String(module), kPeriod);
}

// A module's weight counter in tonnes from its value archive over the navigator's period.
QString counterSql(const char *module) {
    // Dividing by 1000000 for tonnes, where the hourly weights divide by 1000 for kilograms, means
    // that wes*m.wmul is in grams: 3000000 gives 3 t.
    return QStringLiteral("select dt, wes*m.wmul/1000000 as fy from arcval a, modules m where\r\n"
                          "m.name='%1' and a.idm=m.idm and\r\n%2\r\norder by dt")
        .arg(QLatin1String(module), kPeriod);
}

// Sets what the demo charts share; the other fields keep the defaults of TTrendRec until the
// caller changes them.
TTrendRec chart(const char *title, const char *yTitle) {
    TTrendRec t;
    t.title = QString::fromUtf8(title);
    t.color = White;
    t.legend = true;
    t.axisY.title = QString::fromUtf8(yTitle);
    t.axisX.title = QStringLiteral("Время");
    return t;
}

TTrendSeriesRec series(const char *name, TrendColour colour, qint32 size, const QString &sql) {
    return {QString::fromUtf8(name), colour, size, sql};
}

// kLiveNavigator is built from this constant during start-up, so this one has to stay defined
// above it.
const QString kNavigator = QStringLiteral("TREND_NAVIGATOR DT {FORMAT=yyyy.mm.dd hh:nn:ss}\r\n");
// The archives grow while the plant runs: with the navigator on line, a few seconds' interval
// set on this indicator keeps the chart moving.
const QString kLiveNavigator = kNavigator + QStringLiteral("UPDATE UPD {WIDTH=24}\r\n");

} // namespace

// The static list is filled once, on the first call, and lives until the program ends, so
// references to it and its entries stay valid.
const std::vector<DemoTrend> &DemoTrends() {
    static const std::vector<DemoTrend> trends = [] {
        std::vector<DemoTrend> list;

        TTrendRec line = chart("Производительность линии 1, кг/ч", "кг/ч");
        // The order here becomes the section number in the body: the first series is written as
        // [SERIES_0] with [SQL_0], the second as [SERIES_1] with [SQL_1].
        line.series = {series("Дозатор компонентов", Red, 2, outputSql("VNT01")),
                       series("Дозатор премиксов", Blue, 2, outputSql("VNT02"))};
        line.params = kLiveNavigator;
        list.push_back({QStringLiteral("Демо\\Производительность линии 1"),
                        QStringLiteral("Выход дозаторов линии 1 по архиву"),
                        FormatTrendBody(line)});

        TTrendRec hourly = chart("Выработка модуля по часам, кг", "кг");
        // DAY is formatted as a bare date, so the query can append the times itself. An hour that
        // begins at 23:00 is still included, while the next midnight falls outside.
        hourly.series = {series(
            "Вес за час", Green, 102,
            QStringLiteral("select h.dtbeg, h.wes*m.wmul/1000 from stathr h, modules m where\r\n"
                           "h.idm=@MOD and m.idm=h.idm and\r\n"
                           "h.dtbeg between '@DAY 00:00:00' and '@DAY 23:59:59'\r\n"
                           "order by h.dtbeg"))};
        hourly.params = QStringLiteral("CMB_MODULE MOD {LABEL=Модуль}{AUTOUPDATE}\r\n"
                                       "DATETIME DAY {LABEL=Дата}{DATE}{FORMAT=yyyy.mm.dd}"
                                       "{AUTOUPDATE}\r\n");
        list.push_back({QStringLiteral("Демо\\Выработка модуля по часам"),
                        QStringLiteral("Часовая статистика выбранного модуля за день"),
                        FormatTrendBody(hourly)});

        TTrendRec scales = chart("Весы приемки, кг/ч", "кг/ч");
        // With automatic off, ApplyTrendAxis takes 0 and 30000 together and ShowAxisRange ignores
        // the data's range; the other two flags matter only on an automatic axis.
        scales.axisY.automatic = false;
        scales.axisY.autoMax = false;
        scales.axisY.autoMin = false;
        scales.axisY.min = 0;
        scales.axisY.max = 30000;
        scales.series = {series("Весы №1", Red, 1, outputSql("VES01")),
                         series("Весы №2", Green, 101, outputSql("VES02"))};
        scales.params = kNavigator;
        list.push_back({QStringLiteral("Демо\\Приемка\\Выход весов"),
                        QStringLiteral("Выход весов приемки, шкала 0..30000 кг/ч"),
                        FormatTrendBody(scales)});

        TTrendRec counters = chart("Счетчики весов приемки, т", "т");
        counters.series = {series("Весы №1", Red, 2, counterSql("VES01")),
                           series("Весы №2", Blue, 2, counterSql("VES02"))};
        counters.params = kLiveNavigator;
        list.push_back({QStringLiteral("Демо\\Приемка\\Счетчики"),
                        QStringLiteral("Нарастающий вес весов приемки по архиву"),
                        FormatTrendBody(counters)});
        return list;
    }();
    return trends;
}

void InstallDemoTrends(fb::Database &db) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    trn.start();
    fb::Statement id(trn);
    fb::Statement insert(trn, "INSERT INTO TRENDS (IDTRD, NAME, DESCR, DTUPDATE, BODY) "
                              "VALUES (?, ?, ?, ?, ?)");
    // One execution grants the trend to all rows USERS holds at that moment: four trends and five
    // users give twenty rows.
    fb::Statement grant(trn, "INSERT INTO USERTRD (IDUSER, IDTRD) SELECT IDUSER, ? FROM USERS");
    const QDateTime now = QDateTime::currentDateTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds, and all rows of the
    // run share this one stamp.
    const QDateTime stamp(now.date(),
                          QTime(now.time().hour(), now.time().minute(), now.time().second()));
    for (const DemoTrend &t : DemoTrends()) {
        // The key is drawn before the insert because the trend row and its grants both need it.
        // Generator values are not returned by a rollback, so a failed run leaves a gap in the
        // numbers.
        const int idtrd = id.scalar("SELECT GEN_ID(GEN_TRENDS_ID, 1) FROM RDB$DATABASE").toInt();
        insert.setParam(0, idtrd);
        insert.setParam(1, t.name);
        insert.setParam(2, t.descr);
        insert.setParam(3, stamp);
        insert.setParam(4, t.body);
        insert.execute();
        grant.setParam(0, idtrd);
        grant.execute();
    }
    trn.commit();
}
