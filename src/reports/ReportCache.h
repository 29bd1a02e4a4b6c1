#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The workstation's cache of report definitions: TempFiles/r<IDREP as ten digits>.frf under the
// program folder, stamped with the REPORTS.DTUPDATE its definition belongs to.
//
// The stamp is the file's creation time where the file system lets a program set it. Where it
// cannot (Linux file systems), the stamp lives in a companion file of the same name plus
// ".stamp" holding "yyyymmddhhnnss": plain bytes in the same folder, so a copy of the folder
// keeps it, unlike a time stamp or an extended attribute a plain copy drops.
QString ReportCacheFileName(int idrep);

// The stamp as "yyyymmddhhnnss": two stamps are equal when they agree to the second.
QString CacheStampText(const QDateTime &stamp);

// nullopt when the file or its stamp is missing.
std::optional<QString> ReadCacheStamp(const QString &path);
// Throws FileError when neither form can be written.
void WriteCacheStamp(const QString &path, const QDateTime &stamp);
