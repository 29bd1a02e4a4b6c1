/*
 * Keeps the one refresh action and the flag that tells whether a refresh is running.
 */
#include "uikit/Refresh.h"

#include <QAction>
#include <QPointer>

namespace {

QPointer<QAction> refreshAction;
bool running = false;

} // namespace

void SetRefreshAction(QAction *action) { refreshAction = action; }

void StartRefresh() {
    if (refreshAction && refreshAction->isEnabled())
        refreshAction->trigger();
}

bool RefreshInProgress() { return running; }

// entered_ takes the old flag before it is set, so an inner scope does not clear the outer one's
// mark.
RefreshScope::RefreshScope() : entered_(!running) { running = true; }

RefreshScope::~RefreshScope() {
    if (entered_)
        running = false;
}
