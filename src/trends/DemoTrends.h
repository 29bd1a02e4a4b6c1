#pragma once

#include <QString>

#include <vector>

namespace fb {
class Database;
}

// The demo plant's trends: output of line 1 from ARCOUT with a trend navigator, hourly weights
// of a chosen module from STATHR, the receiving scales' output on a fixed Y range and their
// counters from ARCVAL.
struct DemoTrend {
    QString name; // TRENDS.NAME, "\" separates folders
    QString descr;
    QString body; // in the writer's normal form
};

const std::vector<DemoTrend> &DemoTrends();

// Adds the demo trends as TRENDS rows (keys from GEN_TRENDS_ID) and grants them to every user.
// One transaction; throws DbError.
void InstallDemoTrends(fb::Database &db);
