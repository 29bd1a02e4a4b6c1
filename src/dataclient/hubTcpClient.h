#pragma once

#include "dataclient/PortHolder.h"
#include "dataclient/TcpImportClientModule.h"

#include <QString>

// A Hub data-server client: one TCP holder with one import module.
class ThubTcpClient {
  public:
    ThubTcpClient();
    ~ThubTcpClient();
    ThubTcpClient(const ThubTcpClient &) = delete;
    ThubTcpClient &operator=(const ThubTcpClient &) = delete;

    // Holder keys, then module keys, all in the one section.
    void LoadSettings(const QString &file, const QString &section);
    void SaveSettings(const QString &file, const QString &section) const;
    // Connects and loads the tag list (from the cache file without server), then starts the
    // worker when connected. Blocks while it connects.
    void Start();
    // Start() with the connecting and the list loading done by the worker: returns at once.
    void StartInBackground();
    // The first connection attempt after StartInBackground() has not ended yet.
    bool Connecting() const { return active_ && holder_.Connecting(); }
    void Stop();
    bool Active() const { return active_; }

    TTcpPortHolder &Holder() { return holder_; }
    const TTcpPortHolder &Holder() const { return holder_; }
    TTcpImportClientModule &Module() { return *module_; }
    const TTcpImportClientModule &Module() const { return *module_; }

  private:
    TTcpPortHolder holder_;
    TTcpImportClientModule *module_;
    bool active_ = false;
};
