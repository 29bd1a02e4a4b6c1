#pragma once

#include <initializer_list>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QWidget;

// "Ок" and "Отмена" wired to the dialog's accept and reject.
QDialogButtonBox *OkCancelButtons(QDialog *dialog);

// A row of buttons kept to the right, for the foot of a dialog.
QHBoxLayout *ButtonsAtRight(std::initializer_list<QWidget *> buttons);
