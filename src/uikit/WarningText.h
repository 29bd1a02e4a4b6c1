#pragma once

class QLabel;

// Shows the label's text in warning red, in a shade that reads on the label's window in any
// style, or back in the style's own text colour.
void ShowAsWarning(QLabel *label, bool warning);
