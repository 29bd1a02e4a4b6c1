/*
 * A dialog that lists the cards not bound to anyone and lets the user bind or delete them. The
 * constructor reads the cards once into cards_ and fills the rows; binding looks the selected id
 * up in that copy, while deleting changes the table first and then the list. Each row carries two
 * hidden cells, the raw code and a sortable time stamp, which sortBy uses to rebuild the visible
 * number and order the rows.
 */
#include "msc/ui/TwndMscBindCard.h"

#include "base/OkCancelQuestion.h"
#include "msc/DataModMsc.h"
#include "msc/MscList.h"
#include "msc/MscPersons.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Columns: the date as caption, the number, then the hidden full code and the date's stamp.
enum { ColNumber = 1, ColCode, ColStamp };

} // namespace

TwndMscBindCard::TwndMscBindCard(TdmMsc &msc, int personId, QWidget *parent, const QString &caption)
    : QDialog(parent), msc_(msc), personId_(personId) {
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    lvCards = MakeMscList({QStringLiteral("Дата добавления / отвязки"),
                           QStringLiteral("Идентификационный номер"),
                           {},
                           {}},
                          this);
    lvCards->setColumnHidden(ColCode, true);
    lvCards->setColumnHidden(ColStamp, true);
    lvCards->header()->setSectionsClickable(true);
    btBind = new QPushButton(QStringLiteral("Привязать"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btDelete = new QPushButton(QStringLiteral("Удалить"), this);
    btDeleteAll = new QPushButton(QStringLiteral("Удалить все"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btDelete);
    buttons->addWidget(btDeleteAll);
    buttons->addStretch();
    buttons->addWidget(btBind);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvCards, 1);
    layout->addLayout(buttons);
    resize(480, 380);

    const QString indent = QLatin1String(kCellIndent);
    cards_ = ReadUnboundCards(msc_);
    for (const UnboundCard &card : cards_) {
        auto *item =
            AppendRow(lvCards, QLocale().toString(card.created, QLocale::ShortFormat), card.id);
        // This cell is for display only and is rewritten at every sort; the hidden code cell
        // beside it keeps the unformatted value.
        item->setText(ColNumber, indent + card.code);
        item->setText(ColCode, card.code);
        // Year first and zero padded, so comparing text compares time: "2024.03.05" sorts before
        // "2024.12.01", whereas day-first dates would put 01.12.2024 ahead of 05.03.2024.
        item->setText(ColStamp, card.created.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    }
    if (lvCards->topLevelItemCount() > 0)
        SelectRow(lvCards, lvCards->topLevelItem(0));

    connect(lvCards->header(), &QHeaderView::sectionClicked, this, &TwndMscBindCard::sortBy);
    connect(lvCards, &QTreeWidget::itemDoubleClicked, this, &TwndMscBindCard::btBindClick);
    connect(btBind, &QPushButton::clicked, this, &TwndMscBindCard::btBindClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btDelete, &QPushButton::clicked, this, &TwndMscBindCard::btDeleteClick);
    connect(btDeleteAll, &QPushButton::clicked, this, &TwndMscBindCard::btDeleteAllClick);
}

void TwndMscBindCard::btBindClick() {
    const int id = SelectedId(lvCards);
    // BindCard needs the card as it was listed, not just its id, hence the search through cards_.
    for (const UnboundCard &card : cards_)
        if (card.id == id)
            BindCard(msc_, card, personId_);
    accept();
}

void TwndMscBindCard::btDeleteClick() {
    QTreeWidgetItem *item = lvCards->currentItem();
    const int id = RowId(item);
    // The order of the conditions matters: without a positive id the question is not asked and the
    // item is not read.
    if (id <= 0 ||
        !AskOkCancel(QStringLiteral("Удалить карту ") + Quoted(item->text(ColCode)) + u'?'))
        return;
    // The row goes only after the deletion succeeded; on failure the list stays as it was.
    if (msc_.DeleteById(QStringLiteral("card"), id))
        DeleteSelectedRow(lvCards);
}

void TwndMscBindCard::btDeleteAllClick() {
    if (lvCards->topLevelItemCount() == 0 ||
        !AskOkCancel(QStringLiteral("Удалить все непривязанные карты?")))
        return;
    if (RemoveUnboundCards(msc_))
        lvCards->clear();
}

void TwndMscBindCard::sortBy(int column) {
    // Only the two visible columns, 0 and 1, take part in sorting.
    if (column > ColNumber)
        return;
    // The next mode depends on the current one as well as the column, so repeated clicks on the
    // same title can step through several modes.
    sortMode = NextCardSortMode(sortMode, column);
    const QString indent = QLatin1String(kCellIndent);
    // takeTopLevelItem hands ownership over, so until addTopLevelItems below the rows belong to
    // this list alone; an early return in between would leak them and empty the dialog.
    QList<QTreeWidgetItem *> rows;
    while (lvCards->topLevelItemCount() > 0)
        rows << lvCards->takeTopLevelItem(0);
    // The number is made from the raw code each time, not from the text on screen, so one format
    // never gets applied on top of another.
    for (QTreeWidgetItem *row : rows)
        row->setText(ColNumber, indent + CardNumberText(row->text(ColCode), sortMode));
    // The caption's date compares as the stamp, so that text order is time order.
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return CardLess(a->text(ColStamp), a->text(ColCode), b->text(ColStamp), b->text(ColCode),
                        sortMode);
    });
    lvCards->addTopLevelItems(rows);
    // The selection moves to the new top row rather than staying on the card that was selected
    // before.
    if (!rows.isEmpty())
        SelectRow(lvCards, rows.front());
}
