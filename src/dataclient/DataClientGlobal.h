#pragma once

#include <QString>

#include <functional>

class TDataClient;

// The one data client of the process, chosen and configured by the section "DebugTcpClient_" of
// the per-user settings file. Called on the user-interface thread only.
extern const char *const kDataClientSection; // "DebugTcpClient_"

// The per-user settings file of that section: the bare settings file name in the per-user
// configuration folder.
QString DataClientSettingsFile(const QString &iniFileName);

// The process-wide client, or nullptr.
TDataClient *DataClient();
// Frees the client (at program end).
void FreeDataClient();

// Shows a status text ("" clears it).
using StatusText = std::function<void(const QString &)>;

void LoadDataClient(const QString &settingsFile);
// Starts the client and returns at once; the status text stays until the first connection
// attempt has ended, seen by a timer of the calling thread's event loop.
void ConnectDataClient(const QString &settingsFile, const StatusText &status);
void DisconnectDataClient(const StatusText &status);
