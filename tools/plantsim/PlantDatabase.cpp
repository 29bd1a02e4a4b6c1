/*
 * Builds the list of modules to simulate from a plant database. One connection serves two
 * read-only queries, first the controllers and enabled counters, then the card readers if their
 * table exists, and both append to the same vector. The result holds plain values, so nothing in
 * it depends on the connection once it is detached.
 */
#include "plantsim/PlantDatabase.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int CounterModuleType = 22;

// Runs a read-only query and hands every row to f.
template <class F> void forEachRow(fb::Database &db, const QString &sql, F &&f) {
    // The callback gets the statement itself, standing on the current row, so it must copy what it
    // needs before returning.
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn, sql);
    q.execute();
    while (q.fetch())
        f(q);
    trn.commit();
}

// Trimmed so that padding spaces cannot defeat the exact type match or make a blank name look
// filled.
QString text(const fb::Statement &q, int column) { return q.value(column).toString().trimmed(); }

} // namespace

std::vector<Plant::Module> ModulesFromDatabase(const fb::ConnectParams &params,
                                               const QString &maintenancePrefix) {
    // A matching type name becomes Module::kind unchanged, so these must equal the strings
    // Plant::AddModule branches on.
    static const QStringList controllerKinds = {"Vantor", "Vantor.DozKkorm", "DozKRT", "Standard"};
    // The prefix names tables, so it cannot be a statement parameter.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(maintenancePrefix).hasMatch())
        throw Error("Bad maintenance table prefix: " + maintenancePrefix);
    fb::Database db;
    db.attach(params);
    std::vector<Plant::Module> modules;
    forEachRow(db,
               "SELECT M.NAME, T.NAME, M.IDMT, M.ENABLED, M.WNORM, M.WMUL FROM MODULES M "
               "JOIN MODTYPES T ON T.IDMT = M.IDMT ORDER BY M.IDM",
               [&](const fb::Statement &q) {
                   const QString name = text(q, 0);
                   // A controller type is taken whatever its ENABLED says. A counter whose WNORM
                   // or WMUL reads as 0 still counts, at the fixed rate of Plant::counterRate.
                   const QString type = text(q, 1);
                   if (name.isEmpty())
                       return;
                   // The views pick controller kinds by the exact type name; the dynamic graphs
                   // take only enabled counters.
                   if (controllerKinds.contains(type))
                       modules.push_back({type, name});
                   else if (q.value(2).toInt() == CounterModuleType && q.value(3).toInt() > 0)
                       modules.push_back({QStringLiteral("Counter"), name, q.value(4).toDouble(),
                                          q.value(5).toDouble()});
               });

    // The default prefix "msc" gives the table msc_reader.
    const QString readers = maintenancePrefix + "_reader";
    if (db.tableExists(readers))
        forEachRow(db,
                   "SELECT idname FROM " + readers +
                       " WHERE isgroup = 0 AND deleted = 0 AND readertype = 'kestrano' "
                       "ORDER BY idname",
                   [&](const fb::Statement &q) {
                       if (const QString idname = text(q, 0); !idname.isEmpty())
                           modules.push_back({QStringLiteral("Reader"), idname});
                   });
    db.detach();
    return modules;
}
