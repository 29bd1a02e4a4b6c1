#pragma once

class QScrollArea;
class QWidget;

// Puts a parameter panel into a scroll area that scrolls sideways when the panel's controls need
// more width than the window gives, so that none is cut off. The area takes the panel's place
// in the window: it is as high as the panel (and its scroll bar) and shown while the panel is.
QScrollArea *ScrollingParamPanel(QWidget *panel);
