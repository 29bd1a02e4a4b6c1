#pragma once

class QDialog;
class QDialogButtonBox;

namespace report::design {

// "Ок" and "Отмена" wired to the dialog's accept and reject.
QDialogButtonBox *OkCancelButtons(QDialog *dialog);

} // namespace report::design
