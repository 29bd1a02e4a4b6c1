#pragma once

class QDoubleSpinBox;

namespace report::design {

// A length field of the designer: millimetres with one decimal.
QDoubleSpinBox *MillimetreBox(double min, double max);

} // namespace report::design
