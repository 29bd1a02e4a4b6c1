#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in a row that wraps onto further rows when the width runs out, so that a
// row of filters fits the window the user has instead of widening it.
class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

  private:
    // Places the items in rect (only measures when placing is false); returns the height used.
    int arrange(const QRect &rect, bool placing) const;

    QList<QLayoutItem *> items_;
};

class QHBoxLayout;

// A box of widgets that a FlowLayout moves as one (a label and its field): its own row layout,
// without margins, for the caller to fill.
QHBoxLayout *FlowGroup(FlowLayout *flow, QWidget *parent);
