#pragma once

#include <QString>

// The settings-style file that keeps the last state of an item's parameters:
// TempFiles/r<id as ten digits>.tmp under the program folder. Reports and trends share the
// pattern, so a report and a trend with the same id share one file.
QString ParamStateFileName(qint32 itemId);
