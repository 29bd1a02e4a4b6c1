/*
 * Builds a small form from the stored properties and gives back the edited ones as trimmed text.
 * The caller runs the dialog and reads properties() after it was accepted.
 */
#include "SampleDialog.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

SampleDialog::SampleDialog(const SampleProperties &p, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("Свойства весового модуля"));
    edAccuracyClass = new QLineEdit(p.accuracyClass, this);
    // The length limits here and for the note equal the VARCHAR(16) and VARCHAR(128) columns of
    // the plug-in's table.
    edAccuracyClass->setMaxLength(16);
    edMaxLoad = new QLineEdit(p.maxLoad, this);
    auto *validator = new QDoubleValidator(0, 1e9, 3, edMaxLoad);
    // The C locale makes "." the decimal sign whatever the system's language, as the parsing in
    // properties() and the SQL text need.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edMaxLoad->setValidator(validator);
    edNote = new QLineEdit(p.note, this);
    edNote->setMaxLength(128);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Ок"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("Класс точности"), edAccuracyClass);
    form->addRow(QString::fromUtf8("Наибольший предел взвешивания, кг"), edMaxLoad);
    form->addRow(QString::fromUtf8("Примечание"), edNote);
    form->addRow(buttons);
    setMinimumWidth(420);
}

SampleProperties SampleDialog::properties() const {
    // Only a number reaches the plug-in's statement; anything else clears the value.
    bool ok = false;
    // Empty text fails the conversion too and stays empty. Twelve digits hold 999999999.999 in
    // full, and "1500.50" becomes "1500.5".
    const double maxLoad = QLocale::c().toDouble(edMaxLoad->text().trimmed(), &ok);
    return {edAccuracyClass->text().trimmed(), ok ? QString::number(maxLoad, 'g', 12) : QString(),
            edNote->text().trimmed()};
}
