#pragma once

#include <QDateTime>
#include <QString>

#include <ostream>

// Readable failure messages for Qt values in GoogleTest assertions.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDateTime &d, std::ostream *os) {
    *os << d.toString("yyyy-MM-dd hh:mm:ss.zzz").toStdString();
}
inline void PrintTo(const QDate &d, std::ostream *os) {
    *os << d.toString("yyyy-MM-dd").toStdString();
}
