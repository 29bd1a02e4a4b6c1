#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Output of an independent program reading a file we wrote; empty with ok=false when it is
// missing or fails.
inline QString ToolOutput(const QString &program, const QStringList &args, bool *ok) {
    *ok = false;
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    *ok = true;
    return QString::fromUtf8(p.readAllStandardOutput());
}
