#pragma once

#include "app/ui/main.h"
#include "msc/ui/TwndMainMsc.h"

#include <QPushButton>

// Switches the main window to the maintenance mode on the given page and returns its view; when
// the mode gives none, closes the window and returns nullptr.
inline TwndMainMsc *OpenMaintenancePage(TForm1 &form, TwndMainMsc::Page page) {
    form.modeAction(Mode::Maintenance)->trigger();
    TwndMainMsc *msc = static_cast<MscModeView *>(form.view(Mode::Maintenance))->view();
    if (!msc) {
        form.close();
        return nullptr;
    }
    msc->bt[page]->click();
    return msc;
}
