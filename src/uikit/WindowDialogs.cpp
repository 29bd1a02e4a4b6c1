#include "uikit/WindowDialogs.h"

#include "uikit/InfoDlg.h"
#include "uikit/MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

int WindowDialogs::message(const QString &text, Kind kind, int buttons) {
    if (kind == Kind::Plain) {
        QMessageBox box(QMessageBox::NoIcon, captionOf(kind), text, QMessageBox::Ok, MainWindow());
        box.exec();
        return ResultOk;
    }
    return ShowMessageDialog(text, kind, buttons);
}

std::optional<QString> WindowDialogs::input(const QString &caption, const QString &prompt,
                                            const QString &value) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString WindowDialogs::openFileName(const QString &caption, const QString &dir,
                                    const QString &filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WindowDialogs::saveFileName(const QString &caption, const QString &dir,
                                    const QString &filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WindowDialogs::directory(const QString &caption, const QString &dir) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}
