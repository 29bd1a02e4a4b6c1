/*
 * Builds the button foot of a dialog: a standard OK/Cancel box wired to it, or a row of the
 * caller's own buttons.
 */
#include "uikit/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>

QDialogButtonBox *OkCancelButtons(QDialog *dialog) {
    // The dialog owns the box, but the caller still has to put it into a layout.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ок"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QHBoxLayout *ButtonsAtRight(std::initializer_list<QWidget *> buttons) {
    // The row has no parent until the caller adds it to a layout.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}
