#pragma once

#include <QString>

// Appends "<short date-time>: <text>" as one line to error.log in the program folder
// (Windows-1251, CR LF), creating the file. Throws FileError when it cannot be written.
void WriteErrorLog(const QString &text);

// For callers that are already handling a failure: a log that cannot be written must not turn
// into a second failure, so the line then goes to standard error instead.
void LogError(const QString &text) noexcept;
