#pragma once

class QToolBar;

// Shows the captions of a toolbar's buttons beside their icons as far as `room` pixels allow,
// taking the buttons in the toolbar's order; the others show their icon alone, the caption
// still their hint.
// Every button stays on the bar, none is left to the overflow menu. Call it again after the
// room or the visible buttons change.
void FitToolBarCaptions(QToolBar *bar, int room);
