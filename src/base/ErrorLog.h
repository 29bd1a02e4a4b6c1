#pragma once

#include <QString>

// Appends "<short date-time>: <text>" as one line to error.log in the program folder
// (Windows-1251, CR LF), creating the file. Throws FileError when it cannot be written.
void WriteErrorLog(const QString &text);
