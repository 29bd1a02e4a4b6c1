#include "input/StatWeights.h"

#include "db/WeightUnits.h"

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
    const double exact = kg * 1000 / double(WholeWmul(wmul));
    // A typed 0.025 kg is 2.5 units only up to binary noise; the hourly rows' rounding sees
    // such a value as the half it was meant to be.
    return std::isfinite(exact) && std::fabs(exact) < 9e18 ? StoredWes(kg, WholeWmul(wmul)) : 0;
}

double StoredToKg(qint64 stored, double wmul) {
    return double(stored) * double(WholeWmul(wmul)) / 1000;
}
