#pragma once

#include "db/schema/Rights.h"

#include <QString>

#include <vector>

// What every connection puts back into the plant database: the module types the program knows,
// the built-in administrator and the list of access rights.

struct ModuleTypeSeed {
    int id;
    QString name;
    QString pluginFile; // module-property plug-in; empty for types without one
};

struct RightSeed {
    int id;
    QString name;
    QString info;
};

// In seeding order; id 22 appears twice and its later entry is the one that stays.
const std::vector<ModuleTypeSeed> &BuiltInModuleTypes();
const std::vector<RightSeed> &BuiltInRights();

// Module types the live views pick modules by.
inline constexpr int CounterModuleTypeId = 22; // the only type the dynamic graphs show
inline constexpr int StandardModuleTypeId = 29;
