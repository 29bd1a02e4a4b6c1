/*
 * Edits the settings of one chart axis. setAxis() puts a TTrendAxis into the widgets and axis()
 * builds one back from them, so between the two calls the widgets are the only store; the maximum
 * and minimum live as the text of their labels. The user changes those two through askValue(),
 * which asks for a number when a set button is clicked.
 */
#include "trends/ui/TrendPropAxisPage.h"

#include "base/Dialogs.h"
#include "base/expr/LooseNumber.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TrendPropAxisPage::TrendPropAxisPage(QWidget *parent)
    : QWidget(parent), edTitle(new QLineEdit), cbDateTime(new QCheckBox("Дата и время")),
      cbAutomatic(new QCheckBox("Автоматический")), cbAutoMax(new QCheckBox("Авто")),
      cbAutoMin(new QCheckBox("Авто")), lbMax(new QLabel), lbMin(new QLabel),
      btSetMax(new QPushButton("Уст")), btSetMin(new QPushButton("Уст")) {
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Подпись"), edTitle);
    top->addRow(QString(), cbDateTime);
    auto *scale = new QGroupBox(QStringLiteral("Масштаб:"));
    auto *grid = new QGridLayout(scale);
    grid->addWidget(cbAutomatic, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Максимум:")), 1, 0);
    grid->addWidget(lbMax, 1, 1);
    grid->addWidget(btSetMax, 1, 2);
    grid->addWidget(cbAutoMax, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Минимум:")), 2, 0);
    grid->addWidget(lbMin, 2, 1);
    grid->addWidget(btSetMin, 2, 2);
    grid->addWidget(cbAutoMin, 2, 3);
    grid->setColumnStretch(1, 1);
    for (QPushButton *b : {btSetMax, btSetMin})
        b->setFixedWidth(40);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scale);
    layout->addStretch();
    connect(btSetMax, &QPushButton::clicked, this, [this] { askValue(lbMax); });
    connect(btSetMin, &QPushButton::clicked, this, [this] { askValue(lbMin); });
}

void TrendPropAxisPage::setAxis(const TTrendAxis &axis) {
    edTitle->setText(axis.title);
    cbDateTime->setChecked(axis.isDateTime);
    cbAutomatic->setChecked(axis.automatic);
    cbAutoMax->setChecked(axis.autoMax);
    cbAutoMin->setChecked(axis.autoMin);
    lbMax->setNum(axis.max);
    lbMin->setNum(axis.min);
}

TTrendAxis TrendPropAxisPage::axis() const {
    // The braces fill TTrendAxis by position: the three scale flags, maximum, minimum, title, date
    // flag. Reordering its fields needs the same change here, since swapped flags or limits would
    // still compile.
    return {cbAutomatic->isChecked(),       cbAutoMax->isChecked(),         cbAutoMin->isChecked(),
            ReadWholeNumber(lbMax->text()), ReadWholeNumber(lbMin->text()), edTitle->text(),
            cbDateTime->isChecked()};
}

void TrendPropAxisPage::askValue(QLabel *label) {
    const auto answer = Dialogs::instance().input(window()->windowTitle(),
                                                  QStringLiteral("Значение:"), label->text());
    // No answer leaves the label as it was. An answer goes through ReadWholeNumber() before it is
    // shown, so the label holds a number for axis() to read back, not the raw text typed.
    if (answer)
        label->setNum(ReadWholeNumber(*answer));
}
