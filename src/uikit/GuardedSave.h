#pragma once

#include "db/RowGuard.h"

#include <functional>

class QDialog;

// How an editor ends a save guarded against other users: over another user's change it stays
// open showing the row as stored now (showStored), over a deletion it closes without OK, and
// otherwise it closes with OK (a failure was reported by the save itself).
void FinishGuardedSave(QDialog *editor, RowWrite outcome, const std::function<void()> &showStored);
