// SQL expansion: every line but the last is a parameter NAME=VALUE, the last is the SQL text.
// The expansion must end whatever the values and braces hold.
#include "sqltext/ExpandSql.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const QString sql = lines.takeLast();
    ParamValues params;
    for (const QString &line : lines)
        params.append({line.section(u'=', 0, 0), line.section(u'=', 1)});
    (void)ExpandSqlText(params, sql);
    return 0;
}
