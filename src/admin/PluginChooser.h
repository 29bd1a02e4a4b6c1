#pragma once

#include <QList>
#include <QString>

// A module property plug-in found in the dll folder.
struct PluginChoice {
    QString fileName;   // as found on disk
    QString storedName; // as MODTYPES.FNMODPROP keeps it: the base name + ".dll"
    QString name;
    QString description;
};

// Loads every library of the folder (default: the dll folders of PluginFolders(), where an
// earlier folder's file hides a later one's of the same name) whose base name has at most
// eight characters, keeps those whose Info starts with "MODULEPROP", unloads each again.
// Sorted by file name.
QList<PluginChoice> FindModulePropPlugins(const QString &folder = {});

// "MODULEPROP name description..." -> name and description; false for another kind.
bool ParsePluginInfo(const QString &info, QString &name, QString &description);
