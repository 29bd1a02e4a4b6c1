/*
 * Adds one time-stamped line at a time to the error log. LogError wraps WriteErrorLog and falls
 * back to standard error, so a failure handler can call it without facing a new exception.
 */
#include "base/ErrorLog.h"

#include "base/Cp1251.h"
#include "base/DelphiFormat.h"
#include "base/Errors.h"
#include "base/ProgramFolder.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <mutex>

void WriteErrorLog(const QString &text) {
    // Data-client workers log too; one line must not interleave with another.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    const QString path = ProgramFolder() + QStringLiteral("error.log");
    const QByteArray line = cp1251::encode(ShortDateTimeText(QDateTime::currentDateTime()) +
                                           QStringLiteral(": ") + text) +
                            "\r\n";
    QFile file(path);
    // The flush belongs to the check: write may only fill QFile's buffer, so a full disk may show
    // up no earlier than here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() ||
        !file.flush())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void LogError(const QString &text) noexcept {
    try {
        WriteErrorLog(text);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), text.toUtf8().constData());
    }
}
