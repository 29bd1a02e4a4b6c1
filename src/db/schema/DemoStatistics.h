#pragma once

#include <QDateTime>

namespace fb {
class Transaction;
}

// Statistics of the demo modules as the data servers write them: an hourly row for every
// complete hour of the `days` days before `end` (wall-clock time), shift, day, month and year
// totals that are exact sums of them, the idle periods, the current counters and, for the last
// days, the cyclic value, output and status archives.
void FillDemoStatistics(fb::Transaction &trn, const QDateTime &end, int days);
