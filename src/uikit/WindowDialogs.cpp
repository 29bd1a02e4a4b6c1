/*
 * Asks and tells the user things through Qt's standard dialogs and the shared message dialog.
 * Input and file choosers take the active window as parent, a plain message the main window.
 */
#include "uikit/WindowDialogs.h"

#include "uikit/InfoDlg.h"
#include "uikit/MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

int WindowDialogs::message(const QString &text, Kind kind, int buttons) {
    if (kind == Kind::Plain) {
        // A plain message has just an Ok button: `buttons` is ignored, and closing the box in
        // another way also gives ResultOk.
        QMessageBox box(QMessageBox::NoIcon, captionOf(kind), text, QMessageBox::Ok, MainWindow());
        box.exec();
        return ResultOk;
    }
    return ShowMessageDialog(text, kind, buttons);
}

std::optional<QString> WindowDialogs::input(const QString &caption, const QString &prompt,
                                            const QString &value, int maxLength) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(value);
    if (maxLength > 0)
        if (auto *edit = box.findChild<QLineEdit *>())
            edit->setMaxLength(maxLength);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString WindowDialogs::openFileName(const QString &caption, const QString &dir,
                                    const QString &filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WindowDialogs::saveFileName(const QString &caption, const QString &dir,
                                    const QString &filter, QString *chosenFilter) {
    // The dialog does not ask before an existing file is chosen, so that question is left to the
    // caller.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter,
                                        chosenFilter, QFileDialog::DontConfirmOverwrite);
}

QString WindowDialogs::directory(const QString &caption, const QString &dir) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}
