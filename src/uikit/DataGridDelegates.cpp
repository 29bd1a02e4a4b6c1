/*
 * Formats and edits grid cells by per-column settings, and keeps a row of totals lined up under
 * the grid. The delegate picks an editor by column, in the order lookup list, reader, decimals,
 * stock editor, and later moves values in and out mainly by the type of that editor. In a reader
 * column the typed text is parsed by the column's reader; its refusal keeps the editor open on a
 * committing key and keeps the value from the model. The footer recomputes on model changes and
 * moves its labels on header changes.
 */
#include "uikit/DataGridDelegates.h"

#include "base/Dialogs.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"
#include "uikit/TextLimits.h"

#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <limits>

DataGridDelegate::DataGridDelegate(DataSetModel &model, QObject *parent)
    : QStyledItemDelegate(parent), model_(model) {}

void DataGridDelegate::setDateTimeFormat(int column, const QString &format) {
    dateFormats_.insert(column, format);
}

// Also aligns the column to the right, replacing an earlier setAlignment; to align it otherwise,
// call setAlignment afterwards.
void DataGridDelegate::setDecimals(int column, int decimals) {
    decimals_.insert(column, decimals);
    alignments_.insert(column, Qt::AlignRight | Qt::AlignVCenter);
}

void DataGridDelegate::setAlignment(int column, Qt::Alignment alignment) {
    alignments_.insert(column, alignment);
}

void DataGridDelegate::setReader(int column, Reader reader) {
    readers_.insert(column, std::move(reader));
}

namespace {

// Which cell a reader column's editor edits.
const char *const kEditedIndex = "gravoltEditedIndex";

} // namespace

// An empty result means there is nothing to object to. That includes a missing editor, one that
// isn't a line edit, a column without a reader, and a cell whose row has gone since the editor was
// opened.
QString DataGridDelegate::refusalOf(QWidget *editor) const {
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QModelIndex index =
        editor ? QModelIndex(editor->property(kEditedIndex).toPersistentModelIndex())
               : QModelIndex();
    if (!line || !index.isValid() || !readers_.contains(index.column()))
        return {};
    return readers_.value(index.column())(index, line->text()).refusal;
}

bool DataGridDelegate::eventFilter(QObject *object, QEvent *event) {
    auto *editor = qobject_cast<QWidget *>(object);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                             key == Qt::Key_Backtab;
        // A refused key is swallowed here, because the base class would commit the text and close
        // the editor on it. Escape isn't among these keys, so a refused text can still be
        // abandoned.
        if (commits) {
            const QString refusal = refusalOf(editor);
            if (!refusal.isEmpty()) {
                Dialogs::warning(refusal);
                // The warning box took the focus; the user goes on typing in the same editor.
                editor->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && !refusalOf(editor).isEmpty()) {
        // A box here would take the focus and close the editor; the text stays to be corrected
        // and is refused, with the words, when something commits it.
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QString DataGridDelegate::cellText(const QModelIndex &index, const QVariant &value) const {
    // Tested first, since a null converted to a number would be shown as 0.
    if (value.isNull())
        return {};
    if (dateFormats_.contains(index.column()))
        return value.toDateTime().toString(dateFormats_.value(index.column()));
    // With 2 decimals 3.14159 is shown as 3.14. A date format set on the same column would have
    // won above.
    if (decimals_.contains(index.column()))
        return QString::number(value.toDouble(), 'f', decimals_.value(index.column()));
    return value.toString();
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                       const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Replaces the text the base class prepared, so the column's format applies to painting while
    // the model's value stays whole.
    option->text = cellText(index, index.data(Qt::DisplayRole));
    if (alignments_.contains(index.column()))
        option->displayAlignment = alignments_.value(index.column());
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    // The list shows the text field and carries the key as item data; the key is what setModelData
    // stores.
    if (const LookupColumn *lookup = model_.lookup(index.column())) {
        auto *combo = new QComboBox(parent);
        for (int i = 0; i < lookup->list->rowCount(); ++i) {
            const DataSetRow &row = lookup->list->row(i);
            combo->addItem(row.value(lookup->textField).toString(), row.value(lookup->keyField));
        }
        return combo;
    }
    if (readers_.contains(index.column())) {
        auto *line = new QLineEdit(parent);
        // A persistent index follows its row when others are inserted or removed and turns invalid
        // when the row itself goes, which refusalOf checks.
        line->setProperty(kEditedIndex, QVariant::fromValue(QPersistentModelIndex(index)));
        line->setAlignment(alignments_.value(index.column(), Qt::AlignLeft | Qt::AlignVCenter));
        return line;
    }
    if (decimals_.contains(index.column())) {
        auto *spin = new QDoubleSpinBox(parent);
        spin->setDecimals(decimals_.value(index.column()));
        // The spin box's own default range is 0 to 99.99 and would cut larger or negative values.
        spin->setRange(-1e12, 1e12);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return spin;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    LimitLength(qobject_cast<QLineEdit *>(editor), model_.textLength(index.column()));
    return editor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A value missing from the list leaves the box without a selection. setModelData then
        // writes nothing, so opening and closing the editor doesn't alter such a value.
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (SameDbValue(combo->itemData(i), value))
                found = i;
        combo->setCurrentIndex(found);
        return;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->setValue(value.toDouble());
        return;
    }
    if (readers_.contains(index.column())) {
        // As typed back: the locale's decimal sign, no digit groups.
        QLocale plain;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // A null is left as empty text and not turned into 0. Where the locale uses a decimal
        // comma, 1234.5 with 2 decimals is offered as 1234,50.
        const bool number = decimals_.contains(index.column()) && !value.isNull();
        qobject_cast<QLineEdit *>(editor)->setText(
            number ? plain.toString(value.toDouble(), 'f', decimals_.value(index.column()))
                   : value.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData());
        return;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        model->setData(index, spin->value());
        return;
    }
    if (readers_.contains(index.column())) {
        // Read again although the key filter has asked already, because a commit can also come
        // from the view without a key. On refusal the model keeps its old value.
        const Reading reading =
            readers_.value(index.column())(index, qobject_cast<QLineEdit *>(editor)->text());
        if (reading.refusal.isEmpty())
            model->setData(index, reading.value);
        else
            Dialogs::warning(reading.refusal);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

DataGridFooter::DataGridFooter(QTableView *grid, DataSetModel &model, QWidget *parent)
    : QWidget(parent), grid_(grid), model_(&model) {
    setFixedHeight(fontMetrics().height() + 8);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // Changes of the data need new sums, whereas the header and scroll signals below move the
    // labels without adding anything up.
    auto update = [this] { refresh(); };
    connect(&model, &QAbstractItemModel::modelReset, this, update);
    connect(&model, &QAbstractItemModel::dataChanged, this, update);
    connect(&model, &QAbstractItemModel::rowsInserted, this, update);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { layoutCells(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
            [this] { layoutCells(); });
    connect(grid_->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { layoutCells(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { layoutCells(); });
}

void DataGridFooter::setSumColumn(int column, int decimals) {
    sums_.insert(column, decimals);
    refresh();
}

// Columns that have no label yet give an empty string; the column must not be negative.
QString DataGridFooter::text(int column) const {
    return column < cells_.size() ? cells_[column]->text() : QString();
}

void DataGridFooter::refresh() {
    // Comes first because it creates the labels that the loop fills.
    layoutCells();
    for (int c = 0; c < cells_.size(); ++c)
        cells_[c]->setText(sums_.contains(c) && model_
                               ? QString::number(model_->columnSum(c), 'f', sums_[c])
                               : QString());
}

void DataGridFooter::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutCells();
}

void DataGridFooter::layoutCells() {
    const int columns = model_ ? model_->columnCount() : 0;
    // Labels are added but not removed: if the model later has fewer columns, the surplus ones are
    // hidden below and used again when it grows.
    while (cells_.size() < columns) {
        auto *cell = new QLabel(this);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setFrameShape(QFrame::StyledPanel);
        cells_ << cell;
    }
    const QHeaderView *header = grid_->horizontalHeader();
    // The header measures from its own viewport, which begins after the grid's frame and the row
    // header. With a frame of 1 and a row header of 30, a section at 100 scrolled by 40 has
    // viewport position 60, and its label starts at 91.
    const int left = grid_->frameWidth() +
                     (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0);
    for (int c = 0; c < cells_.size(); ++c) {
        QLabel *cell = cells_[c];
        // The column count is tested first, so the header isn't asked about a section it doesn't
        // have.
        const bool shown = c < columns && !header->isSectionHidden(c);
        cell->setVisible(shown);
        if (shown)
            cell->setGeometry(left + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                              height());
    }
}
