#pragma once

#include "msc/MscList.h"

#include <QLineEdit>

class TdmMsc;

// A reader or person filter field of a page: shows "Все" or the chosen name (painted yellow);
// a click or double-click toggles the filter.
class MscFilterField : public QLineEdit {
    Q_OBJECT
  public:
    // entity: "reader" or "person"; title: the chooser's caption.
    MscFilterField(const QString &title, const QString &entity, QWidget *parent);

    MscFilter filter;
    // The chooser's data; set by the page before the first click.
    TdmMsc *msc = nullptr;
    int limit = 1000;

    // Without a filter: opens the chooser (groups selectable) and on OK sets the filter; with
    // one: clears it. Emits changed() after either.
    void ToggleFilter();
    // Takes over another field's choice, text and colour.
    void copyFrom(const MscFilterField &other);

  signals:
    void changed();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    void paint(bool chosen);

    QString title_;
    QString entity_;
};
