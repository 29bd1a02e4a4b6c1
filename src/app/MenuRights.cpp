/*
 * Turns the current user's rights into menu flags, so the rights must be loaded first; either
 * assignment right opens the shared item.
 */
#include "app/MenuRights.h"

#include "session/Session.h"

MenuVisibility MenuVisibilityByRights() {
    MenuVisibility v;
    v.administration = HasRight(Right::Administration);
    v.brigades = HasRight(Right::Brigades);
    v.products = HasRight(Right::Products);
    v.assignment = HasRight(Right::AssignProducts) || HasRight(Right::AssignBrigades);
    v.exportReport = HasRight(Right::ExportReport);
    return v;
}
