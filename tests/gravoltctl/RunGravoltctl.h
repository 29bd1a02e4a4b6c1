#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the gravoltctl binary as an administrator would and keeps what it printed.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 ms = 0; // how long it ran
};

inline CommandRun gravoltctl(const QStringList &args, const QByteArray &input = {},
                             int boundMs = 30000) {
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(GRAVOLTCTL_PATH, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(boundMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), clock.elapsed()};
}
