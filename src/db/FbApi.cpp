#include "db/FbApi.h"

#include "db/FbError.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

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

void throwDbError(const Firebird::FbException &e) {
    Firebird::IStatus *s = e.getStatus();
    char text[4096];
    util()->formatStatus(text, sizeof text, s);
    const intptr_t *v = s->getErrors();
    const qint64 gds = v[0] == isc_arg_gds ? v[1] : 0;
    throw DbError(QString::fromUtf8(text).trimmed(), isc_sqlcode(v), gds);
}

Status::Status() : wrapper_(master()->getStatus()) {}

Status::~Status() { wrapper_.dispose(); }

} // namespace fb::detail
