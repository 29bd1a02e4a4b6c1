/*
 * Builds a placeholder panel for a mode: an enlarged, greyed title and, for a mode with a tree, an
 * empty tree to its left in a splitter. Dragging the splitter and calling setTreeWidth both update
 * the same stored width, which is kept even when there is no splitter to apply it to.
 */
#include "tests/app/EmptyModeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>

EmptyModeView::EmptyModeView(const QString &title, bool withTree, std::function<bool()> buttonRule,
                             QWidget *parent)
    : panel_(new QWidget(parent)), buttonRule_(std::move(buttonRule)) {
    panel_->setObjectName(title);
    panel_->hide();
    auto *layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(title);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    heading->setFont(font);
    heading->setEnabled(false);
    if (!withTree) {
        layout->addWidget(heading);
        return;
    }
    splitter_ = new QSplitter(Qt::Horizontal);
    auto *tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    tree->setMinimumWidth(20);
    splitter_->addWidget(tree);
    splitter_->addWidget(heading);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    QObject::connect(splitter_, &QSplitter::splitterMoved, panel_,
                     [this] { treeWidth_ = splitter_->sizes().value(0); });
    setTreeWidth(treeWidth_);
}

void EmptyModeView::setTreeWidth(int width) {
    treeWidth_ = width;
    // The title gets the rest but at least 1 pixel: a width of 200 in a splitter 150 wide gives
    // 200 and 1, not a negative size.
    if (splitter_)
        splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}
