/*
 * Asks through the installed Dialogs service and compares its result number.
 */
#include "base/OkCancelQuestion.h"

bool AskOkCancel(const QString &text, Dialogs::Kind kind) {
    return Dialogs::instance().message(text, kind, Dialogs::Ok | Dialogs::Cancel) ==
           Dialogs::ResultOk;
}
