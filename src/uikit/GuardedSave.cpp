/*
 * Ends an editor dialog after a guarded save by turning the outcome into staying open, rejecting
 * or accepting.
 */
#include "uikit/GuardedSave.h"

#include <QDialog>

void FinishGuardedSave(QDialog *editor, RowWrite outcome, const std::function<void()> &showStored) {
    switch (outcome) {
    case RowWrite::Changed:
        showStored();
        return;
    case RowWrite::Gone:
        editor->reject();
        return;
    default:
        editor->accept();
    }
}
