#pragma once

#include <QLayout>
#include <QList>

// Places parameter controls the way their ALIGN token asks: top and bottom ones across the
// panel, left and right ones side by side in list order, a fill one in what is left, and the
// others at their X/Y position.
class ParamPanelLayout : public QLayout {
  public:
    explicit ParamPanelLayout(QWidget *panel);
    ~ParamPanelLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    // As wide as the controls placed side by side or at their X need, so that none is cut.
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

  private:
    QList<QLayoutItem *> items_;
};
