/*
 * Keeps the columns of a table or tree sized to their content, or to the widths the user dragged,
 * by watching the model and the viewports of the view and its header. New rows, a new layout or a
 * new view size queue one fit(), which measures the visible columns and lets FitWidths share out
 * the room. userSized_ decides between the two ways: once a drag or stored widths set it, fit()
 * does nothing for the rest of the object's life. Stored widths are read at construction and
 * written when a drag ends.
 */
#include "uikit/ListColumns.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/IniFile.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

std::function<QString()> &settingsFile() {
    static std::function<QString()> path;
    return path;
}

const QString kSection = QStringLiteral("Columns");

// Room beside a cell's text that the measured hints leave out (the grid lines, the editor frame).
constexpr int kCellSpare = 8;

} // namespace

void RegisterListSettingsFile(std::function<QString()> path) { settingsFile() = std::move(path); }

QList<int> FitWidths(const QList<int> &wanted, int available, int least) {
    const int total = std::accumulate(wanted.begin(), wanted.end(), 0);
    if (wanted.isEmpty() || available <= 0)
        return wanted;
    QList<int> widths = wanted;
    if (total <= available) {
        int spare = available - total;
        const int share = spare;
        for (int i = 0; i < widths.size() && total > 0; ++i) {
            // The last column takes what rounding down left over, so the widths add up exactly: 30
            // and 60 in 100 have 10 spare, the first gets 10 * 30 / 90 = 3 and the second the
            // remaining 7.
            const int add = i + 1 == widths.size() ? spare : int(qint64(share) * wanted[i] / total);
            widths[i] += add;
            spare -= add;
        }
        return widths;
    }
    // One common width for the widest columns: the narrow ones keep theirs.
    QList<int> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    int remaining = available;
    int cap = sorted.last();
    for (int i = 0; i < sorted.size(); ++i) {
        const int left = int(sorted.size()) - i;
        // Walks up from the narrowest until a width, given to each column left, would overrun the
        // room: 50, 100 and 300 in 300 pass 50 (150 <= 300) and 100 (200 <= 250), then 300 > 150
        // sets the cap to 150.
        if (qint64(sorted[i]) * left > remaining) {
            cap = remaining / left;
            break;
        }
        remaining -= sorted[i];
    }
    // The floor wins over the room: five columns of 100 in 150 would get 30 each but take 40, 200
    // in all, wider than the view.
    cap = std::max(cap, least);
    for (int &w : widths)
        w = std::min(w, cap);
    return widths;
}

ListColumns *ListColumns::attach(QAbstractItemView *view, const QString &key) {
    return new ListColumns(view, key);
}

ListColumns::ListColumns(QAbstractItemView *view, QString key)
    : QObject(view), view_(view), key_(std::move(key)) {
    view_->viewport()->installEventFilter(this);
    view_->setTextElideMode(Qt::ElideRight);
    QHeaderView *h = header();
    h->viewport()->installEventFilter(this);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(false);
    // Columns hidden or shown by the window resize too; only a drag is the user's choice.
    connect(h, &QHeaderView::sectionResized, this, [this] {
        if (!fitting_ && dragging_)
            draggedWidths_ = userSized_ = true;
    });
    // The signals come from the model the view has now, so the model must be set before attach.
    if (QAbstractItemModel *model = view_->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &ListColumns::fitLater);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ListColumns::fitLater);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ListColumns::fitLater);
    }
    // Restoring goes first: stored widths set userSized_, and fit() then leaves them alone.
    restoreWidths();
    fit();
}

QHeaderView *ListColumns::header() const {
    if (auto *table = qobject_cast<QTableView *>(view_))
        return table->horizontalHeader();
    return qobject_cast<QTreeView *>(view_)->header();
}

void ListColumns::fitLater() {
    if (fitPending_)
        return;
    // Many insertions in a row end in a single fit, run once control is back in the event loop.
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            fit();
        },
        Qt::QueuedConnection);
}

void ListColumns::fit() {
    QHeaderView *h = header();
    if (userSized_ || h->count() == 0)
        return;
    QList<int> columns, wanted;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        columns << c;
        const int content = view_->model() ? view_->sizeHintForColumn(c) : 0;
        wanted << std::max(h->sectionSizeHint(c), content + kCellSpare);
    }
    const QList<int> widths = FitWidths(wanted, view_->viewport()->width());
    // resizeSection emits sectionResized; the flag keeps these widths from being taken for a drag
    // and stored.
    fitting_ = true;
    for (int i = 0; i < columns.size(); ++i)
        h->resizeSection(columns[i], widths[i]);
    fitting_ = false;
}

void ListColumns::restoreWidths() {
    if (key_.isEmpty() || !settingsFile())
        return;
    const QStringList stored =
        IniFile(settingsFile()()).readString(kSection, key_).split(QLatin1Char(','));
    QHeaderView *h = header();
    if (stored.size() != h->count())
        return;
    QList<int> widths;
    // Each number is checked before the first is applied, so an unreadable entry changes no column
    // and leaves them to be fitted.
    for (const QString &text : stored) {
        bool ok = false;
        widths << text.toInt(&ok);
        if (!ok || widths.last() < 0)
            return;
    }
    fitting_ = true;
    // A column hidden when the widths were kept (0) keeps the width it has.
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            h->resizeSection(c, widths[c]);
    fitting_ = false;
    userSized_ = true;
}

void ListColumns::keepWidths() {
    if (key_.isEmpty() || !settingsFile())
        return;
    QStringList widths;
    QHeaderView *h = header();
    for (int c = 0; c < h->count(); ++c)
        widths << QString::number(h->sectionSize(c));
    try {
        IniFile(settingsFile()()).writeString(kSection, key_, widths.join(QLatin1Char(',')));
    } catch (const Error &e) {
        WriteErrorLog(e.text());
    }
}

bool ListColumns::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::Resize)
            fitLater();
        else if (event->type() == QEvent::ToolTip)
            return showWholeText(event);
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        // A double click arrives in place of the second press, so a column that the header sizes
        // on a double click counts as the user's choice too.
        dragging_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Kept once the drag ends, not at every step of it.
        if (std::exchange(draggedWidths_, false))
            keepWidths();
        dragging_ = false;
    }
    return QObject::eventFilter(watched, event);
}

bool ListColumns::showWholeText(QEvent *event) {
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    // A tooltip of the model's own goes first.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    const QRect cell = view_->visualRect(index);
    if (view_->sizeHintForIndex(index).width() <= cell.width()) {
        // The cell shows its text whole, so a tip left from a neighbouring cell goes away; true
        // ends the event here.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view_->viewport(),
                       cell);
    return true;
}
