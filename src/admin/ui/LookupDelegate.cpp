/*
 * Edits look-up columns of a grid with a combo box that shows the list's text and carries its key
 * as item data. The key is what passes to and from the model's EditRole. All three overrides leave
 * columns without a look-up to QStyledItemDelegate.
 */
#include "admin/ui/LookupDelegate.h"

#include "db/DataSet.h"
#include "db/DataSetModel.h"

#include <QComboBox>

namespace {

// The index must come straight from a DataSetModel: with a proxy model in between the cast gives
// null and the column is edited as plain text.
const LookupColumn *lookupOf(const QModelIndex &index) {
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    return model ? model->lookup(index.column()) : nullptr;
}

} // namespace

QWidget *LookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const LookupColumn *lookup = lookupOf(index);
    if (!lookup)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    const DataSet &list = *lookup->list;
    const int key = list.fieldIndex(lookup->keyField);
    const int text = list.fieldIndex(lookup->textField);
    for (int i = 0; i < list.rowCount(); ++i)
        box->addItem(list.row(i).at(text).toString(), list.row(i).at(key));
    return box;
}

void LookupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box || !lookupOf(index))
        return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant key = index.data(Qt::EditRole);
    // A null key and a key missing from the list both end at index -1, an empty box.
    box->setCurrentIndex(key.isNull() ? -1 : box->findData(key));
}

void LookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const {
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box || !lookupOf(index))
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Without a selection nothing is written, so merely opening the editor does not wipe out a key
    // the list lacks.
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentData(), Qt::EditRole);
}
