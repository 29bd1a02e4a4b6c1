/*
 * Sets up the process-wide data module and session for a run without windows and takes them down
 * again. The data module is installed first, then the session is reset, the database connected,
 * and the user set before the modules are loaded for it.
 */
#include "session/HeadlessSession.h"

#include "base/Errors.h"
#include "db/TransactionScope.h"
#include "session/PlantConnect.h"
#include "session/Session.h"

#include <optional>

HeadlessSession::HeadlessSession(const fb::ConnectParams &database) {
    setDm(&data_);
    try {
        Session &s = session();
        s = Session{};
        ConnectPlantDatabase(data_, database);
        // Jobs run as the built-in administrator: every module it was granted.
        s.CurrentUserId = SupervisorUserId;
        s.IsConnected = true;
        LoadUserModules(data_);
        data_.LoadExtraDatabases();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the pointer to data_ must be
        // withdrawn here before data_ is destroyed.
        setDm(nullptr);
        throw;
    }
}

HeadlessSession::~HeadlessSession() {
    try {
        data_.disconnect();
    } catch (const Error &) {
    }
    session() = Session{};
    setDm(nullptr);
}

int HeadlessSession::findItem(const char *table, const char *keyColumn, const char *item, int key,
                              const QString &name) {
    fb::Statement &q = data_.Query;
    std::optional<int> found;
    fb::TransactionScope scope(q.transaction());
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                               .arg(QLatin1String(keyColumn), QLatin1String(table));
    // A nonzero key wins and the name is then ignored. The name is bound as a parameter, so quotes
    // in it need no escaping.
    if (key != 0) {
        q.prepare(select + QStringLiteral("%1=%2").arg(QLatin1String(keyColumn)).arg(key));
    } else {
        q.prepare(select + QStringLiteral("NAME=?"));
        q.setParam(0, name);
    }
    q.execute();
    if (q.fetch())
        found = q.value(0).toInt();
    // The query is closed and the transaction committed before the throw below, so a missing item
    // leaves neither open.
    q.close();
    scope.commit();
    if (!found)
        throw Error(key != 0
                        ? QStringLiteral("%1 %2 not found").arg(QLatin1String(item)).arg(key)
                        : QStringLiteral("%1 \"%2\" not found").arg(QLatin1String(item), name));
    return *found;
}
