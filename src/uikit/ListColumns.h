#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QHeaderView;

// What every list and tree of the program shares: columns sized to what they show within the
// view's width (narrow columns whole, the widest ones cut evenly when all cannot fit), the whole
// text of a cut cell as its tooltip, and the widths a user drags kept in the settings file
// (section "Columns", one key per list) instead of the fitted ones.
class ListColumns : public QObject {
    Q_OBJECT

  public:
    // Attaches to view, which owns the result. key names the list's widths in the settings; an
    // empty key keeps none (the columns are fitted every time).
    static ListColumns *attach(QAbstractItemView *view, const QString &key = {});

    // Sizes the columns to their content within the view's width, unless the user sized them.
    void fit();
    bool userSized() const { return userSized_; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    ListColumns(QAbstractItemView *view, QString key);
    QHeaderView *header() const;
    void fitLater();
    void restoreWidths();
    void keepWidths();
    bool showWholeText(QEvent *event);

    QAbstractItemView *view_;
    QString key_;
    bool fitting_ = false;
    bool dragging_ = false;      // a mouse button is down on the header: its resizes are the user's
    bool draggedWidths_ = false; // resized by the drag under way, to be kept when it ends
    bool userSized_ = false;
    bool fitPending_ = false;
};

// The settings file that keeps the widths; the program names it at start. Without it, widths
// are not kept.
void RegisterListSettingsFile(std::function<QString()> path);

// Widths fitted into `available` pixels: each column its wanted width when all fit, the spare
// width shared in proportion; otherwise the widest are cut to one common width so that narrow
// columns stay whole (none below `least` when it can be helped).
QList<int> FitWidths(const QList<int> &wanted, int available, int least = 40);
