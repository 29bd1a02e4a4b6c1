#pragma once

#include "params/ParamLogic.h"
#include "sqltext/ExpandSql.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The parameters of one item without controls, in list order: what a headless report uses in
// place of a panel.
using ParamSet = std::vector<std::unique_ptr<ParamLogic>>;

// Makes the logic of a parameter for an upper-cased keyword.
using ParamLogicMaker = std::function<std::unique_ptr<ParamLogic>(const QString &keyword)>;

// One parameter per non-blank line of the list, set up with its saved state. A keyword no
// kind takes gives the fallback kind; `make` may add kinds that live with their views (the
// trend navigator).
ParamSet BuildParamSet(int itemId, const QString &paramList, const ParamLogicMaker &make = {});
void SaveParamStates(const ParamSet &params);
// Every parameter's name and value, in list order.
ParamValues CollectParamValues(const ParamSet &params);

// Puts values given by name (a command line's) in place of the collected ones, names compared
// without regard to case; returns the first given name the list does not declare, if any.
std::optional<QString> OverrideParamValues(ParamValues &values, const ParamValues &given);

// The non-blank lines of a parameter list (CR LF or LF between them).
QStringList ParamListLines(const QString &paramList);
