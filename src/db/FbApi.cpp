#include "db/FbApi.h"

#include "db/FbError.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

namespace fb::detail {

namespace {

// The embedded engine keeps its lock files in /tmp/firebird, which the Debian package creates for
// the firebird group only. A user outside that group would fail on every local attach with
// "operating system directive access failed", so such a user gets a private lock folder. Must
// run before the client library starts. The engine's temporary files go to /tmp, open to all.
void prepareLockFolder() {
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QByteArray shared = "/tmp/firebird";
    if (!QFileInfo::exists(QString::fromLatin1(shared)) ||
        access(shared.constData(), W_OK | X_OK) == 0)
        return;
    const QString own = QDir::temp().filePath(QStringLiteral("gravolt-firebird-%1").arg(getuid()));
    QDir().mkpath(own);
    const QFileInfo info(own);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid())
        return; // someone else's folder: leave the engine to report its own error
    QFile::setPermissions(own,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
#endif
}

// Timestamps become local QDateTimes; with TZ unset glibc checks /etc/localtime on every
// conversion, which made that conversion the bulk of a large fetch. Naming the same zone file
// in TZ keeps the system zone and lets glibc read it once.
void pinLocalTimeZone() {
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

Firebird::IMaster *initMaster() {
    prepareLockFolder();
    pinLocalTimeZone();
    return Firebird::fb_get_master_interface();
}

} // namespace

Firebird::IMaster *master() {
    static Firebird::IMaster *m = initMaster();
    return m;
}

Firebird::IUtil *util() {
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider() {
    static Firebird::IProvider *p = [] {
        Firebird::IProvider *dispatcher = master()->getDispatcher();
        // The library and its embedded engine keep threads of their own until the library is
        // unloaded; exit's later work (the leak check of a sanitized build, the unloading itself)
        // would meet them still running. Static objects made before this point go after the
        // shutdown and find their attachments closed, which a Database's destructor tolerates.
        std::atexit([] { shutdownClient(fb_shutrsn_app_stopped); });
        return dispatcher;
    }();
    return p;
}

void shutdownClient(int reason) {
    Status st;
    try {
        provider()->shutdown(st.get(), 0, reason);
    } catch (const Firebird::FbException &) {
        // Ending anyway: what could not be closed the server cleans up.
    }
}

namespace {

ConnectionLossHandler lossHandler = nullptr;

// Every gds code of a status vector: the first says what failed, a later one often says why.
QList<qint64> gdsCodes(const intptr_t *v) {
    QList<qint64> codes;
    while (*v != isc_arg_end) {
        const intptr_t type = *v++;
        if (type == isc_arg_gds)
            codes << *v;
        v += type == isc_arg_cstring ? 2 : 1;
    }
    return codes;
}

} // namespace

void throwDbError(const Firebird::FbException &e) {
    Firebird::IStatus *s = e.getStatus();
    char text[4096];
    util()->formatStatus(text, sizeof text, s);
    const intptr_t *v = s->getErrors();
    const QList<qint64> codes = gdsCodes(v);
    const bool lost = IsConnectionLoss(codes);
    // The library's words are English: a user who meets a broken link reads it first in theirs.
    const QString said = QString::fromUtf8(text).trimmed();
    const DbError error(lost ? QStringLiteral("Нет связи с базой данных\n") + said : said,
                        isc_sqlcode(v), codes.isEmpty() ? 0 : codes.first(), lost);
    if (error.connectionLost() && lossHandler)
        lossHandler(error);
    throw error;
}

Status::Status() : wrapper_(master()->getStatus()) {}

Status::~Status() { wrapper_.dispose(); }

} // namespace fb::detail

namespace fb {

bool IsConnectionLoss(const QList<qint64> &gdsCodes) {
    // After a broken link the client marks the attachment dead: the next calls on it only say
    // the handle is invalid (ours never reach the library with a handle we detached).
    static const qint64 lost[] = {isc_network_error,   isc_net_read_err, isc_net_write_err,
                                  isc_net_connect_err, isc_conn_lost,    isc_lost_db_connection,
                                  isc_shutdown,        isc_att_shutdown, isc_shutinprog,
                                  isc_bad_db_handle};
    for (qint64 code : gdsCodes)
        if (std::find(std::begin(lost), std::end(lost), code) != std::end(lost))
            return true;
    return false;
}

void SetConnectionLossHandler(ConnectionLossHandler handler) { detail::lossHandler = handler; }

} // namespace fb
