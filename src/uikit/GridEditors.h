#pragma once

class QAbstractItemView;

// Hands the value of a cell editor still open in the view to the model. A grid commits an edit
// when its editor loses the focus, but a toolbar button or a closing window does not take the
// focus, so "Применить" or "Закрыть" would post the row without what was just typed or chosen.
void CommitOpenEditor(QAbstractItemView *view);
