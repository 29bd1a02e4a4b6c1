#pragma once

#include "plantsim/Plant.h"

#include <QString>

#include <vector>

namespace fb {
struct ConnectParams;
}

// The simulated modules of a plant database: its controllers of the kinds the views know, its
// enabled counters (module type 22) and the card readers of the maintenance schema with the
// given table prefix (none when that schema is missing). Throws DbError, or Error for a prefix that
// is not a plain identifier.
std::vector<Plant::Module> ModulesFromDatabase(const fb::ConnectParams &params,
                                               const QString &maintenancePrefix = "msc");
