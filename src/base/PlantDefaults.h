#pragma once

#include <QString>

// The folder of the plant-wide defaults an administrator keeps for every user of a workstation:
// GRAVOLT_PLANT_DEFAULTS when set, else /etc/gravolt. Ends with '/'.
QString PlantDefaultsFolder();

// Gives a new user the plant's file: when path does not exist and the defaults folder holds a
// file of the same name, copies it there, readable by the user only (a settings file carries
// protected passwords, a key file the key). False when the copy failed.
bool SeedFromPlantDefaults(const QString &path);
