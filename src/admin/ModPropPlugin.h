#pragma once

#include "gravolt_plugin.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>

// One loaded module property plug-in and its entry points. Texts cross the boundary as
// Windows-1251 bytes; the host converts them here.
class ModPropPlugin {
  public:
    ModPropPlugin() = default;
    ~ModPropPlugin();
    ModPropPlugin(const ModPropPlugin &) = delete;
    ModPropPlugin &operator=(const ModPropPlugin &) = delete;

    // Unloads what was loaded and clears the initialised flag; loads the library and keeps it
    // only when all eight required entry points exist.
    bool load(const QString &path);
    void unload();
    bool isLoaded() const { return setData_ != nullptr; }

    // Set once the extended-properties dialog has run its initialising loop.
    bool initialized = false;

    void setData(int moduleId) const;
    bool hasSetDBParams() const { return setDBParams_ != nullptr; }
    void setDBParams(const QString &database, const QString &params) const;
    QString getInitSql() const;
    bool putInitData(const QString &row) const;
    void showDialog() const;
    QString getWriteSql() const;
    QString getReadSql() const;
    QString info() const;

  private:
    QLibrary library_;
    GravoltSetData setData_ = nullptr;
    GravoltSetDBParams setDBParams_ = nullptr;
    GravoltGetSQL getInitSql_ = nullptr;
    GravoltPutData putInitData_ = nullptr;
    GravoltShowDialog showDialog_ = nullptr;
    GravoltGetSQL getWriteSql_ = nullptr;
    GravoltGetSQL getReadSql_ = nullptr;
    GravoltPutData putReadData_ = nullptr;
    GravoltInfo info_ = nullptr;
};

// The library file of a plug-in named as MODTYPES.FNMODPROP stores it ("vantor.dll"): the same
// base name with this platform's suffix, in the first dll folder of PluginFolders() that has it
// (else the program folder's).
QString PluginLibraryPath(const QString &storedName);
// The dll folders of the shipped-file search, the program folder's first.
QStringList PluginFolders();
