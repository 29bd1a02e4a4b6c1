/*
 * Sets up the global data module and session for a run without a login and clears both in the
 * destructor, so only one object may live at a time.
 */
#include "reports/HeadlessSession.h"

#include "base/Errors.h"
#include "db/schema/Rights.h"
#include "db/schema/WesDBCheck.h"
#include "reports/ReportVars.h"
#include "session/Session.h"

HeadlessSession::HeadlessSession(const fb::ConnectParams &database) {
    setDm(&data_);
    data_.connect(database);
    Session &s = session();
    s = Session{};
    s.CurrentUserId = SupervisorUserId;
    s.IsConnected = true;
    s.HasReportVarsTable = TableExists(data_.pFIBDb, QStringLiteral("REPORTVARS"));
    LoadUserModules(data_);
    LoadReportVars(data_);
    data_.LoadExtraDatabases();
}

HeadlessSession::~HeadlessSession() {
    // An exception leaving a destructor would end the program; caught here, it also lets the
    // globals below be reset.
    try {
        data_.disconnect();
    } catch (const Error &) {
    }
    session() = Session{};
    setDm(nullptr);
}
