#pragma once

#include <QStringList>

// The transaction kinds the data module and the data sets use.
namespace trnparams {

// Sees what others committed, never waits for a lock: reads and look-ups.
inline QStringList readCommitted() { return {"read", "read_committed", "rec_version", "nowait"}; }

// A stable snapshot for changes; a lock conflict fails at once instead of waiting.
inline QStringList writeConcurrency() { return {"write", "concurrency", "nowait"}; }

} // namespace trnparams
