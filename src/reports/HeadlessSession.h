#pragma once

#include "db/DataMod.h"

// The data module, user and global report variables of a command-line run, released whatever
// happens: connected to the database, logged in as the built-in administrator (every module it
// was granted), the extra databases loaded.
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
