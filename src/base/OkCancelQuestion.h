#pragma once

#include "base/Dialogs.h"

// Asks with OK and Cancel; true only for OK (closing the box counts as Cancel).
bool AskOkCancel(const QString &text, Dialogs::Kind kind = Dialogs::Kind::Confirmation);
