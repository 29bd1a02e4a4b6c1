/*
 * Wraps a parameter panel in a sideways scroll area and keeps the area's height and visibility
 * tied to the panel. A follower object watches the panel's events and the scroll bar's range and
 * adjusts the area after each change.
 */
#include "params/ui/ParamPanelScroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class PanelFollower : public QObject {
  public:
    // Owned by the area, so it lives as long as the area does. The panel's present state is copied
    // here, because the filter sees later changes only.
    PanelFollower(QScrollArea *area, QWidget *panel) : QObject(area), area_(area), panel_(panel) {
        panel->installEventFilter(this);
        connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { fitHeight(); });
        area->setVisible(!panel->isHidden());
        fitHeight();
    }

    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        // Sent for the panel's own show and hide, even while the window around it is not visible.
        case QEvent::ShowToParent:
            area_->show();
            break;
        case QEvent::HideToParent:
            area_->hide();
            break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            fitHeight();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void fitHeight() {
        const QScrollBar *bar = area_->horizontalScrollBar();
        // A range above 0 means the bar is needed: a panel of 40 with a bar of 16 makes the area
        // 56 high.
        const int barHeight = bar->maximum() > 0 ? bar->sizeHint().height() : 0;
        area_->setFixedHeight(panel_->minimumHeight() + barHeight);
    }

    QScrollArea *area_;
    QWidget *panel_;
};

} // namespace

QScrollArea *ScrollingParamPanel(QWidget *panel) {
    auto *area = new QScrollArea;
    area->setObjectName(panel->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(panel);
    new PanelFollower(area, panel);
    return area;
}
