#pragma once

// A Firebird server of the test's own on 127.0.0.1 (the repository's test-server script with a
// state folder of its own), which the test may halt and resume: an outage no other test sees.
// Needs GRAVOLT_SOURCE_DIR.
#include "db/FbDatabase.h"
#include "db/FbError.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

class PrivateFbServer {
  public:
    PrivateFbServer() {
        // The server may run as a user of its own, which must reach the state folder.
        QFile::setPermissions(state_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
        started_ = run(QStringLiteral("start"));
        if (!started_)
            return;
        QProcess env;
        env.setProcessEnvironment(environment());
        env.start(script(), {QStringLiteral("env")});
        env.waitForFinished();
        for (const QByteArray &line : env.readAllStandardOutput().split('\n')) {
            const QString text = QString::fromUtf8(line).remove(QStringLiteral("export "));
            const QString value = text.section(u'=', 1);
            if (text.startsWith(QStringLiteral("GRAVOLT_FB_SERVER=")))
                server_ = value;
            else if (text.startsWith(QStringLiteral("GRAVOLT_FB_DIR=")))
                dir_ = value;
            else if (text.startsWith(QStringLiteral("GRAVOLT_FB_PASSWORD=")))
                password_ = value;
        }
        started_ = !server_.isEmpty() && answers();
    }
    ~PrivateFbServer() { run(QStringLiteral("stop")); }
    PrivateFbServer(const PrivateFbServer &) = delete;
    PrivateFbServer &operator=(const PrivateFbServer &) = delete;

    // False where the server cannot run here (the test then skips).
    bool started() const { return started_ && !server_.isEmpty(); }
    bool halt() { return run(QStringLiteral("halt")); }
    // The port opens a little before the server takes attachments: true once it answers one.
    bool resume() { return run(QStringLiteral("resume")) && answers(); }

    // Parameters of a database of a new name on this server (not yet created).
    fb::ConnectParams newDatabase() const {
        fb::ConnectParams p;
        p.database = server_ + u':' + dir_ + u'/' +
                     QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
        p.password = password_;
        return p;
    }

  private:
    // An attachment to a file that does not exist fails either way; the server's own refusal,
    // not a network failure, says it is taking attachments.
    bool answers() const {
        fb::ConnectParams probe = newDatabase();
        for (int attempt = 0; attempt < 300; ++attempt) {
            try {
                fb::Database db;
                db.attach(probe);
                return true;
            } catch (const fb::DbError &e) {
                if (!e.connectionLost())
                    return true;
            }
            QThread::msleep(100);
        }
        return false;
    }
    static QString script() {
        return QStringLiteral(GRAVOLT_SOURCE_DIR "/scripts/firebird-test-server");
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GRAVOLT_FB_STATE"), state_.filePath(QStringLiteral("fb")));
        return env;
    }
    bool run(const QString &command) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(script(), {command});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QTemporaryDir state_;
    bool started_ = false;
    QString server_, dir_, password_;
};
