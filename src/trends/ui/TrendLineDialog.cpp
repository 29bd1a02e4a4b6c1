/*
 * Lets the user edit the name, colour and thickness of one series. The caller may fill the dialog
 * with setSeries(), runs it and reads the values through the getters once it is accepted; the
 * colour itself lives in colour_, and the button only shows it.
 */
#include "trends/ui/TrendLineDialog.h"

#include "trends/ui/TrendSwatch.h"
#include "uikit/DialogButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TTrendLineForm::TTrendLineForm(QWidget *parent)
    : QDialog(parent), edName(new QLineEdit), btColour(new QPushButton), edSize(new QSpinBox),
      btOk(new QPushButton(QStringLiteral("Ок"))) {
    setWindowTitle(QStringLiteral("Свойства линии"));
    edName->setMaxLength(64);
    edSize->setRange(1, 110);
    btColour->setFixedSize(60, 22);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название"), edName);
    form->addRow(QStringLiteral("Цвет линии"), btColour);
    form->addRow(QStringLiteral("Толщина"), edSize);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonsAtRight({btOk, cancel}));
    // Gives a dialog opened without setSeries() a defined start: no name, colour 0, thickness 1.
    setSeries({}, 0, 1);
    btOk->setDefault(true);
    connect(btColour, &QPushButton::clicked, this, [this] {
        colour_ = ChooseTrendColour(this, colour_);
        showColour();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk, &QPushButton::clicked, this, [this] {
        // name() is trimmed, so a name of blanks alone keeps the dialog open too.
        if (name().isEmpty())
            edName->setFocus();
        else
            accept();
    });
}

void TTrendLineForm::setSeries(const QString &name, TrendColour colour, int size) {
    edName->setText(name);
    colour_ = colour;
    // The spin box clamps to 1..110, so a stored 150 is shown, and returned, as 110.
    edSize->setValue(size <= 0 ? 1 : size);
    showColour();
}

QString TTrendLineForm::name() const { return edName->text().trimmed(); }

int TTrendLineForm::size() const { return edSize->value(); }

void TTrendLineForm::showColour() { PaintSwatch(btColour, colour_); }
