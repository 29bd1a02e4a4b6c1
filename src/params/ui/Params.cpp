/*
 * Edits a parameter list as rows of a tree and turns it back into text. setParamList splits the
 * text into rows and paramList joins them again, so between the two the tree is the only store.
 * The buttons and a double click change that tree alone; a caller sees the changes when it next
 * asks for paramList. Edits and additions go through a TParamPropForm, and the test button hands
 * the current rows to a TParamTestingForm.
 */
#include "params/ui/Params.h"

#include "params/ParamListText.h"
#include "params/ui/ParamProp.h"
#include "params/ui/ParamTesting.h"
#include "uikit/ListColumns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TParamsFrame::TParamsFrame(QWidget *parent)
    : QWidget(parent), lvParams(new QTreeWidget), btUp(new QPushButton("Вверх")),
      btDown(new QPushButton("Вниз")), btAdd(new QPushButton("Добавить")),
      btDelete(new QPushButton("Удалить")), btTest(new QPushButton("Тест")) {
    lvParams->setHeaderLabels({"Тип", "Название", "Данные"});
    lvParams->setRootIsDecorated(false);
    lvParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListColumns::attach(lvParams, QStringLiteral("Параметры"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btUp, btDown, btAdd, btDelete, btTest})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvParams, 1);
    layout->addLayout(buttons);
    connect(btUp, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(btDown, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(btAdd, &QPushButton::clicked, this, [this] { editRow(-1); });
    connect(btDelete, &QPushButton::clicked, this, &TParamsFrame::deleteRow);
    connect(btTest, &QPushButton::clicked, this, &TParamsFrame::test);
    connect(lvParams, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editRow(lvParams->indexOfTopLevelItem(item)); });
}

// An index at or past the row count appends, which is how setParamList and editRow add rows. Cells
// missing from a short list become empty text, since value gives an empty string for them.
void TParamsFrame::setRow(int index, const QStringList &cells) {
    QTreeWidgetItem *item = index < lvParams->topLevelItemCount() ? lvParams->topLevelItem(index)
                                                                  : new QTreeWidgetItem(lvParams);
    for (int c = 0; c < 3; ++c)
        item->setText(c, cells.value(c));
}

void TParamsFrame::setParamList(const QString &list) {
    lvParams->clear();
    for (const ParamLine &r : ParamRows(list))
        setRow(lvParams->topLevelItemCount(), {r.keyword, r.name, r.tokens});
}

QString TParamsFrame::paramList() const {
    QList<ParamLine> rows;
    for (int i = 0; i < lvParams->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvParams->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2)});
    }
    return ParamRowsText(rows);
}

void TParamsFrame::editRow(int row) {
    TParamPropForm form(this);
    // No item stands for a new row: the form then opens without setRow, and the result goes to the
    // end.
    const QTreeWidgetItem *item = row >= 0 ? lvParams->topLevelItem(row) : nullptr;
    if (item)
        form.setRow({item->text(0), item->text(1), item->text(2)});
    if (form.exec() != QDialog::Accepted)
        return;
    const ParamLine edited = form.row();
    const int index = item ? row : lvParams->topLevelItemCount();
    setRow(index, {edited.keyword, edited.name, edited.tokens});
    lvParams->setCurrentItem(lvParams->topLevelItem(index));
}

void TParamsFrame::moveRow(int delta) {
    // Without a current row indexOfTopLevelItem gives -1, which the check below turns away. With 3
    // rows, moving row 2 down gives to = 3 and is refused too.
    const int from = lvParams->indexOfTopLevelItem(lvParams->currentItem());
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= lvParams->topLevelItemCount())
        return;
    // Taking row 0 out of A B C leaves B C, and inserting at 1 gives B A C, so the target index
    // needs no correction for the removal.
    QTreeWidgetItem *item = lvParams->takeTopLevelItem(from);
    lvParams->insertTopLevelItem(to, item);
    lvParams->setCurrentItem(item);
}

void TParamsFrame::deleteRow() {
    const int row = lvParams->indexOfTopLevelItem(lvParams->currentItem());
    if (row < 0)
        return;
    // takeTopLevelItem gives up ownership, so the item has to be deleted here.
    delete lvParams->takeTopLevelItem(row);
    const int count = lvParams->topLevelItemCount();
    // The selection goes to the row that moved up, or else to the new last one: deleting row 2 of
    // 3 leaves count 2 and selects min(2, 1) = 1.
    if (count > 0)
        lvParams->setCurrentItem(lvParams->topLevelItem(std::min(row, count - 1)));
}

void TParamsFrame::test() {
    TParamTestingForm form(paramList(), this);
    form.exec();
}
