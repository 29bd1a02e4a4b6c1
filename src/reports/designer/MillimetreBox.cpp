/*
 * Builds the designer's length field; the box has no parent, so the caller must give it one.
 */
#include "reports/designer/MillimetreBox.h"

#include <QDoubleSpinBox>

namespace report::design {

QDoubleSpinBox *MillimetreBox(double min, double max) {
    auto *box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

} // namespace report::design
