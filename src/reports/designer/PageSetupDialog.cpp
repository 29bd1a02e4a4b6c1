/*
 * Shows a page setup in editable fields and hands back the edited one. The constructor copies the
 * given values into the widgets and setup() reads them back, so the widgets hold all the state.
 * The paper list and the two size boxes follow each other: choosing a standard size writes the
 * boxes, and editing a box looks its size up in the same table. OK goes through accept(), which
 * keeps the dialog open while PageSetupError() reports a problem.
 */
#include "reports/designer/PageSetupDialog.h"

#include "reports/designer/MillimetreBox.h"

#include "uikit/DialogButtons.h"

#include "base/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace report::design {

namespace {

// Millimetres, short side first. Orientation is a separate flag and sizes are compared as they
// stand, so 297 x 210 matches no entry here.
struct PaperSize {
    const char *name;
    double width, height;
};
constexpr std::array<PaperSize, 5> PaperSizes = {{{"A4", 210, 297},
                                                  {"A3", 297, 420},
                                                  {"A5", 148, 210},
                                                  {"B5", 176, 250},
                                                  {"Letter", 215.9, 279.4}}};

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &s, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Параметры страницы"));
    paper = new QComboBox;
    for (const PaperSize &p : PaperSizes)
        paper->addItem(QStringLiteral("%1 (%2 x %3 мм)")
                           .arg(QLatin1String(p.name))
                           .arg(p.width)
                           .arg(p.height));
    // Combo box rows follow the table, so this one gets index PaperSizes.size(), here 5:
    // sizeEdited() selects it when no standard size fits, and paperChosen() leaves the boxes alone
    // for it.
    paper->addItem(QStringLiteral("Другой"));
    width = MillimetreBox(0, 2000);
    height = MillimetreBox(0, 2000);
    portrait = new QRadioButton(QStringLiteral("Книжная"));
    landscape = new QRadioButton(QStringLiteral("Альбомная"));
    left = MillimetreBox(0, 500);
    top = MillimetreBox(0, 500);
    right = MillimetreBox(0, 500);
    bottom = MillimetreBox(0, 500);

    auto *size = new QGroupBox(QStringLiteral("Размер бумаги"));
    auto *sizeForm = new QFormLayout(size);
    sizeForm->addRow(QStringLiteral("Формат"), paper);
    sizeForm->addRow(QStringLiteral("Ширина"), width);
    sizeForm->addRow(QStringLiteral("Высота"), height);
    auto *orientation = new QGroupBox(QStringLiteral("Ориентация"));
    auto *orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);
    auto *margins = new QGroupBox(QStringLiteral("Поля"));
    auto *marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("Левое"), left);
    marginForm->addRow(QStringLiteral("Верхнее"), top);
    marginForm->addRow(QStringLiteral("Правое"), right);
    marginForm->addRow(QStringLiteral("Нижнее"), bottom);
    auto *buttons = OkCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(orientation);
    layout->addWidget(margins);
    layout->addWidget(buttons);

    width->setValue(s.width);
    height->setValue(s.height);
    (s.landscape ? landscape : portrait)->setChecked(true);
    left->setValue(s.marginLeft);
    top->setValue(s.marginTop);
    right->setValue(s.marginRight);
    bottom->setValue(s.marginBottom);
    // Called directly because the signals are connected only below; it selects the paper that fits
    // the values just set.
    sizeEdited();
    connect(paper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
}

void PageSetupDialog::paperChosen(int index) {
    if (index < 0 || size_t(index) >= PaperSizes.size())
        return;
    // Each box that changes runs sizeEdited(). Going from A4 to A5, the first call leaves 148 x
    // 297 and selects the last item, the second gives 148 x 210 and selects A5. setCurrentIndex()
    // does not emit activated, so this method is not entered again.
    width->setValue(PaperSizes[size_t(index)].width);
    height->setValue(PaperSizes[size_t(index)].height);
}

void PageSetupDialog::sizeEdited() {
    int index = int(PaperSizes.size());
    // Both sides must fit within the tolerance: a width of 210.04 still counts as A4's 210, while
    // 210.1 does not.
    for (size_t i = 0; i < PaperSizes.size(); ++i)
        if (std::abs(PaperSizes[i].width - width->value()) < 0.05 &&
            std::abs(PaperSizes[i].height - height->value()) < 0.05)
            index = int(i);
    paper->setCurrentIndex(index);
}

PageSetup PageSetupDialog::setup() const {
    // The braces fill PageSetup member by member, so this order must match its declaration.
    return {width->value(), height->value(), landscape->isChecked(), left->value(),
            top->value(),   right->value(),  bottom->value()};
}

void PageSetupDialog::accept() {
    if (const QString error = PageSetupError(setup()); !error.isEmpty()) {
        Dialogs::error(error);
        return;
    }
    QDialog::accept();
}

} // namespace report::design
