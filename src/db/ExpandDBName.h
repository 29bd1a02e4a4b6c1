#pragma once

#include <QString>

// Replaces "{host}" and "{hostport}" in an extra database's name by the host and the host with
// port of the main database name: "srv/3051:D:\base\plant.fdb" gives srv and srv/3051,
// "srv:D:\base\plant.fdb" gives srv for both, a local "D:\base\plant.fdb" gives D for both.
QString ExpandDBName(const QString &name, const QString &mainName);
