#pragma once

#include "params/ParamLogic.h"
#include "trends/ExpandSql.h"

#include <memory>
#include <vector>

// The parameters of one item without controls, in list order: what a headless report uses in
// place of a panel.
using ParamSet = std::vector<std::unique_ptr<ParamLogic>>;

// One parameter per non-blank line of the list, set up with its saved state. A keyword no
// kind takes gives the fallback kind.
ParamSet BuildParamSet(int itemId, const QString &paramList);
void SaveParamStates(const ParamSet &params);
// Every parameter's name and value, in list order.
ParamValues CollectParamValues(const ParamSet &params);

// The non-blank lines of a parameter list (CR LF or LF between them).
QStringList ParamListLines(const QString &paramList);
