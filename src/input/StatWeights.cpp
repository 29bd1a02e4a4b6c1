#include "input/StatWeights.h"

#include "base/expr/LooseNumber.h"

#include <cmath>

namespace {

// Rounds to nearest, halves to even (the default floating-point rounding mode).
double roundHalfEven(double x) { return std::nearbyint(x); }

} // namespace

qint64 WholeWmul(double wmul) {
    const double whole = std::isfinite(wmul) ? roundHalfEven(wmul) : 0;
    return whole == 0 || std::fabs(whole) > 1e15 ? 1 : qint64(whole);
}

qint64 KgToStored(double kg, double wmul) {
    const double stored = roundHalfEven(kg * 1000 / double(WholeWmul(wmul)));
    return std::isfinite(stored) && std::fabs(stored) < 9e18 ? qint64(stored) : 0;
}

qint64 KgTextToStored(const QString &kg, double wmul) {
    return KgToStored(ReadLooseDecimal(kg), wmul);
}

double StoredToKg(qint64 stored, double wmul) {
    return double(stored) * double(WholeWmul(wmul)) / 1000;
}
