#include "session/HeadlessSession.h"

#include "base/Errors.h"
#include "session/Session.h"

HeadlessSession::HeadlessSession(const fb::ConnectParams &database) {
    setDm(&data_);
    try {
        data_.connect(database);
        Session &s = session();
        s = Session{};
        // Jobs run as the built-in administrator: every module it was granted.
        s.CurrentUserId = SupervisorUserId;
        s.IsConnected = true;
        LoadUserModules(data_);
        data_.LoadExtraDatabases();
    } catch (...) {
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
