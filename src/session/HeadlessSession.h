#pragma once

#include "db/DataMod.h"

// The data module and user of a run without windows (gravoltctl, scheduled jobs), released
// whatever happens: connected to the database, installed as the process's data module, the
// built-in administrator logged in with every module granted to it, the extra databases
// loaded (connected on first use).
class HeadlessSession {
  public:
    explicit HeadlessSession(const fb::ConnectParams &database);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession &) = delete;
    HeadlessSession &operator=(const HeadlessSession &) = delete;

    Tdm &data() { return data_; }

  private:
    Tdm data_;
};
