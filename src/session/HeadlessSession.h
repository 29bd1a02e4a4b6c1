#pragma once

#include "db/DataMod.h"

// The data module and user of a run without windows (gravoltctl, scheduled jobs), released
// whatever happens: connected to the database as the window connects (ConnectPlantDatabase,
// whose errors it throws), installed as the process's data module, the built-in administrator
// logged in with every module granted to it, the extra databases loaded (connected on first
// use).
class HeadlessSession {
  public:
    explicit HeadlessSession(const fb::ConnectParams &database);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession &) = delete;
    HeadlessSession &operator=(const HeadlessSession &) = delete;

    Tdm &data() { return data_; }

    // The key of the stored item a run names, by key (nonzero) or else by NAME; table and
    // keyColumn are the caller's fixed words, item names the kind in the error. Throws Error
    // "ITEM KEY not found" or "ITEM "NAME" not found".
    int findItem(const char *table, const char *keyColumn, const char *item, int key,
                 const QString &name);

  private:
    Tdm data_;
};
