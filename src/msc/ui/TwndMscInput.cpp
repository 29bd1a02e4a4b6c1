/*
 * Fills the journal list and prints its report from one set of filters taken from the toolbar:
 * period, reader, person and the flag for unbound cards. A change in any of these controls runs
 * FillJournal at once, so there is no separate apply step. Activate gives the filter fields the
 * database module and the row limit, which the constructor leaves unset, and then fills the list.
 */
#include "msc/ui/TwndMscInput.h"

#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscPeriodBar.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"
#include "uikit/FlowLayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TwndMscInput::TwndMscInput(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    period = new MscPeriodBar(this);
    edReader = new MscFilterField(QStringLiteral("Считыватель"), QStringLiteral("reader"), this);
    edPerson = new MscFilterField(QStringLiteral("Сотрудники"), QStringLiteral("person"), this);
    cbUnbound = new QCheckBox(QStringLiteral("Непривяз.\nкарты"), this);
    lvInput = MakeMscList({QStringLiteral("#"), QStringLiteral("Дата/время"),
                           QStringLiteral("Номер карты"), QStringLiteral("Считыватель"),
                           QStringLiteral("Владелец карты"), QStringLiteral("Код задачи")},
                          this);

    auto *toolbar = new FlowLayout;
    period->addTo(FlowGroup(toolbar, this));
    // The first pair spells out its type so that the braces of the second can convert to it.
    for (auto [caption, field] : {std::pair<const char *, QWidget *>{"Считыватель", edReader},
                                  {"Владелец карты", edPerson}}) {
        QHBoxLayout *group = FlowGroup(toolbar, this);
        group->addWidget(new QLabel(QString::fromUtf8(caption), this));
        group->addWidget(field);
    }
    toolbar->addWidget(cbUnbound);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(lvInput, 1);

    connect(period, &MscPeriodBar::changed, this, &TwndMscInput::FillJournal);
    for (MscFilterField *field : {edReader, edPerson})
        connect(field, &MscFilterField::changed, this, &TwndMscInput::FillJournal);
    connect(cbUnbound, &QCheckBox::toggled, this, &TwndMscInput::FillJournal);
}

void TwndMscInput::Activate() {
    for (MscFilterField *field : {edReader, edPerson}) {
        field->msc = &main_.dmMsc();
        field->limit = main_.settings.LimitListSize;
    }
    FillJournal();
}

JournalFilters TwndMscInput::filters() const {
    // The values go by position, so their order has to follow the fields of JournalFilters.
    return {period->from(), period->to(), edReader->filter, edPerson->filter,
            cbUnbound->isChecked()};
}

void TwndMscInput::FillJournal() {
    const MscQuery query = JournalListQuery(main_.dmMsc(), filters());
    FillList(lvInput, main_.dmMsc(), main_.settings.LimitListSize, query.sql, query.params);
}

// The filters are read once, so the heading and the query of the report describe the same
// selection. Unlike FillJournal, this passes no row limit along.
void TwndMscInput::Print() {
    const JournalFilters f = filters();
    main_.PrintMscReport(QStringLiteral("input"),
                         JournalReportInfo(f, edReader->text(), edPerson->text()),
                         JournalListQuery(main_.dmMsc(), f));
}
