#pragma once

#include <QStringList>

// Writes to the plant that were pending when the link to the data server came back are dropped,
// never sent late; the log says which, for whoever wonders why a command had no effect.
void LogDroppedCommands(const QStringList &tags);
