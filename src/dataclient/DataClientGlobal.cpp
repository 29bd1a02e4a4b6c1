/*
 * Keeps the process's one data client and takes it through loading, connecting and disconnecting.
 * ConnectDataClient loads the settings, starts the client and leaves a 100 ms timer to clear the
 * status text. DisconnectDataClient stops the client but keeps the object; FreeDataClient destroys
 * it.
 */
#include "dataclient/DataClientGlobal.h"

#include "base/IniFile.h"
#include "dataclient/DataClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

const char *const kDataClientSection = "DebugTcpClient_";

namespace {
std::unique_ptr<TDataClient> &instance() {
    static std::unique_ptr<TDataClient> client;
    return client;
}
// Clears the status text once the first connection attempt has ended.
QTimer &connectWatch() {
    // Never deleted, so no timer destructor runs during static destruction, after the application
    // object is gone.
    static QTimer *timer = [] {
        auto *t = new QTimer;
        t->setInterval(100);
        return t;
    }();
    return *timer;
}
} // namespace

QString DataClientSettingsFile(const QString &iniFileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QFileInfo(iniFileName).fileName());
}

TDataClient *DataClient() { return instance().get(); }

void FreeDataClient() {
    connectWatch().stop();
    instance().reset();
}

void LoadDataClient(const QString &settingsFile) {
    const QString section = QString::fromLatin1(kDataClientSection);
    const int protocol =
        IniFile(settingsFile).readInteger(section, QStringLiteral("DataClientProtocol"), 0);
    std::unique_ptr<TDataClient> &client = instance();
    // With an unchanged protocol the object stays and only its settings are read again; a change
    // destroys it, and pointers obtained from DataClient() before are then invalid.
    if (client && client->ProtocolKind() != protocol)
        client.reset();
    if (!client)
        client = TDataClient::Create(protocol);
    if (client)
        client->LoadSettings(settingsFile, section);
}

void ConnectDataClient(const QString &settingsFile, const StatusText &status) {
    status(QStringLiteral("Подключение к серверу данных..."));
    LoadDataClient(settingsFile);
    TDataClient *client = DataClient();
    if (client)
        client->Start();
    QTimer &watch = connectWatch();
    // Removes the handler of an earlier call, which would otherwise run as well, with its old
    // status function.
    watch.disconnect();
    if (!client || !client->Connecting()) {
        watch.stop();
        status(QString());
        return;
    }
    QObject::connect(&watch, &QTimer::timeout, [status] {
        // Looked up at each tick instead of captured, because the client may have been replaced
        // since.
        const TDataClient *c = DataClient();
        if (c && c->Connecting())
            return;
        connectWatch().stop();
        status(QString());
    });
    // Without an event loop (a tool) nobody looks at the text, and no timer could run.
    if (QCoreApplication::instance())
        watch.start();
}

void DisconnectDataClient(const StatusText &status) {
    connectWatch().stop();
    status(QStringLiteral("Отключение от сервера данных..."));
    if (TDataClient *client = DataClient())
        client->Stop();
    status(QString());
}
