#pragma once

class QDialog;
class QDialogButtonBox;

// "Ок" and "Отмена" wired to the dialog's accept and reject.
QDialogButtonBox *OkCancelButtons(QDialog *dialog);
