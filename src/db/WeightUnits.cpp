#include "db/WeightUnits.h"

#include <algorithm>
#include <cmath>

double EffectiveWmul(double wmul) { return wmul == 0 ? 1 : wmul; }

qlonglong StoredWes(double shownWes, double wmul) {
    const double exact = shownWes * 1000 / EffectiveWmul(wmul);
    const double floor = std::floor(exact);
    // Binary fractions put a typed 2.5 a hair off the half; within that noise it is a half.
    const double fromHalf = exact - (floor + 0.5);
    if (std::abs(fromHalf) <= 1e-9 * std::max(1.0, std::abs(exact))) {
        const bool floorIsEven = std::fmod(floor, 2) == 0;
        return qlonglong(floorIsEven ? floor : floor + 1);
    }
    return qlonglong(std::round(exact));
}
