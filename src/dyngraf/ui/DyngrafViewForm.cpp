#include "dyngraf/ui/DyngrafViewForm.h"

#include "dataclient/DataClientGlobal.h"
#include "session/Session.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame *shape(QWidget *parent, const char *colour) {
    auto *f = new TShape(QColor(QString::fromLatin1(colour)), parent);
    f->setGeometry(0, 0, 0, 0);
    f->show();
    return f;
}

} // namespace

void TShape::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), colour_); }

TDyngrafViewForm::TDyngrafViewForm(QWidget *parent, DataClientSource source,
                                   DynGrafModuleLoader loader)
    : pnlDynGraf(new QWidget(parent)),
      source_(source ? std::move(source) : DataClientSource(DataClient)),
      loader_(std::move(loader)) {
    pnlDynGraf->setObjectName(QStringLiteral("pnlDynGraf"));
    pnlDynGraf->hide();
    auto *layout = new QVBoxLayout(pnlDynGraf);
    layout->setContentsMargins(0, 0, 0, 0);
    DynGrafScrollBox = new QScrollArea;
    DynGrafScrollBox->setObjectName(QStringLiteral("DynGrafScrollBox"));
    DynGrafScrollBox->setWidgetResizable(false);
    DynGrafScrollBox->setBackgroundRole(QPalette::Base);
    content_ = new QWidget;
    DynGrafScrollBox->setWidget(content_);
    layout->addWidget(DynGrafScrollBox);
    VertLine = shape(content_, "black");
    VertLine->setObjectName(QStringLiteral("VertLine"));
    VertLine->hide();
}

TDyngrafViewForm::~TDyngrafViewForm() { graf_.reset(); }

bool TDyngrafViewForm::OnLogin() {
    if (!HasRight(Right::DynGraf))
        return false;
    graf_ = std::make_unique<TDynGraf>(source_, loader_);
    graf_->OnDraw = [this] {
        if (pnlDynGraf->isVisible())
            Draw();
    };
    return true;
}

void TDyngrafViewForm::OnLogout() {
    pnlDynGraf->hide();
    graf_.reset();
    clearRows();
}

void TDyngrafViewForm::clearRows() {
    for (RowControls &r : rows_) {
        delete r.name;
        delete r.value;
        delete r.bar;
        delete r.over;
    }
    rows_.clear();
    VertLine->hide();
}

TDyngrafViewForm::RowControls TDyngrafViewForm::makeRow(bool lime) {
    RowControls r;
    r.name = new QLabel(content_);
    r.value = new QLabel(content_);
    r.bar = shape(content_, lime ? "lime" : "yellow");
    r.over = shape(content_, "red");
    r.name->show();
    r.value->show();
    return r;
}

void TDyngrafViewForm::Draw() {
    if (!graf_)
        return;
    const std::vector<TDynGrafModul> &modules = graf_->Modules();
    const DynGrafLayout layout = LayoutDynGraf(modules, DynGrafScrollBox->viewport()->width());
    if (rows_.size() < layout.rows.size()) {
        while (rows_.size() < layout.rows.size())
            rows_.push_back(makeRow(layout.rows[rows_.size()].lime));
        // The norm line over the bars, the texts over the line.
        VertLine->raise();
        for (RowControls &r : rows_) {
            r.name->raise();
            r.value->raise();
        }
    }
    using L = DynGrafLayout;
    int right = 0;
    for (size_t e = 0; e < layout.rows.size(); ++e) {
        const DynGrafRowLayout &l = layout.rows[e];
        RowControls &r = rows_[e];
        right = std::max(right, l.valueLeft + r.value->width());
        if (l == r.shown)
            continue;
        if (l.name != r.shown.name) {
            r.name->setText(l.name);
            r.name->adjustSize();
        }
        if (l.value != r.shown.value) {
            r.value->setText(l.value);
            r.value->adjustSize();
        }
        r.name->move(L::Margin, l.top + 3);
        r.name->setFixedWidth(L::NameWidth - 4);
        r.bar->setGeometry(l.barLeft, l.top, l.barWidth, L::BarHeight);
        r.over->setGeometry(l.overLeft, l.top, l.overWidth, L::BarHeight);
        r.value->move(l.valueLeft, l.top + 3);
        r.shown = l;
    }
    VertLine->setGeometry(layout.normLeft, 0, 1, std::max(layout.normHeight, 0) + L::Margin);
    VertLine->setVisible(!layout.rows.empty());
    const int height = layout.rows.empty() ? 0 : layout.rows.back().top + L::RowHeight + L::Margin;
    const QSize size(std::max(DynGrafScrollBox->viewport()->width(), right + L::Margin), height);
    if (content_->size() != size)
        content_->resize(size);
}
