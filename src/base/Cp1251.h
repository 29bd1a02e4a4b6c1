#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of the plant's files, Hub wire and database.
namespace cp1251 {

// Characters without a Windows-1251 byte become '?'; *replaced (when given) counts them so
// callers that must not lose text can refuse or warn.
QByteArray encode(const QString &text, int *replaced = nullptr);

// The one byte Windows-1251 leaves undefined (0x98) decodes to U+FFFD.
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

} // namespace cp1251
