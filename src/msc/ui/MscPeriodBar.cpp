/*
 * Builds the buttons and two date fields of a period picker and turns their use into a single
 * change signal. Button clicks end in setPeriod, while a date edited by hand is reported straight
 * from its field; setting_ keeps the first path from also triggering the second. The widgets are
 * children of the parent widget, and addTo only places them in a page's layout.
 */
#include "msc/ui/MscPeriodBar.h"

#include "msc/MscTasks.h"
#include "msc/ui/MscWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QDateEdit *dateField(QWidget *parent) {
    auto *field = new QDateEdit(QDate::currentDate(), parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return field;
}

} // namespace

MscPeriodBar::MscPeriodBar(QWidget *parent)
    : QObject(parent), btBack(MscButton("<<<", parent, QStringLiteral("Назад"))),
      btForward(MscButton(">>>", parent, QStringLiteral("Вперед"))),
      btToday(MscButton("сегодня", parent, QStringLiteral("Сегодня"))), dtFrom(dateField(parent)),
      dtTo(dateField(parent)) {
    for (QPushButton *b : {btBack, btForward})
        b->setFixedWidth(40);
    connect(btBack, &QPushButton::clicked, this, [this] { step(-1); });
    connect(btForward, &QPushButton::clicked, this, [this] { step(1); });
    connect(btToday, &QPushButton::clicked, this,
            [this] { setPeriod(QDate::currentDate(), QDate::currentDate()); });
    for (QDateEdit *field : {dtFrom, dtTo})
        connect(field, &QDateEdit::dateChanged, this, [this] {
            if (!setting_)
                emit changed();
        });
}

void MscPeriodBar::addTo(QHBoxLayout *layout) {
    // The constructor accepts nothing but a QWidget as parent, which is what makes this unchecked
    // cast valid.
    auto *parent = static_cast<QWidget *>(this->parent());
    layout->addWidget(btBack);
    layout->addWidget(new QLabel(QStringLiteral("с"), parent));
    layout->addWidget(dtFrom);
    layout->addWidget(new QLabel(QStringLiteral("по"), parent));
    layout->addWidget(dtTo);
    layout->addWidget(btForward);
    layout->addWidget(btToday);
}

QDate MscPeriodBar::from() const { return dtFrom->date(); }
QDate MscPeriodBar::to() const { return dtTo->date(); }

void MscPeriodBar::setPeriod(const QDate &from, const QDate &to) {
    // Setting the period already shown emits nothing, so a second click on "сегодня" does not make
    // the page reload.
    if (from == this->from() && to == this->to())
        return;
    // Each setDate that alters its field fires dateChanged. With the flag up those are swallowed,
    // so listeners never see the new start paired with the old end.
    setting_ = true;
    dtFrom->setDate(from);
    dtTo->setDate(to);
    setting_ = false;
    emit changed();
}

void MscPeriodBar::step(int direction) {
    const auto [from, to] = ShiftPeriod(this->from(), this->to(), direction);
    setPeriod(from, to);
}
