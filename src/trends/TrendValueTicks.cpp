#include "trends/TrendValueTicks.h"

#include "base/DelphiFormat.h"

#include <cmath>

std::vector<ValueTick> RoundValueTicks(double from, double to, int wanted) {
    std::vector<ValueTick> ticks;
    const double raw = (to - from) / std::max(wanted, 1);
    if (!(raw > 0) || !std::isfinite(raw))
        return ticks;
    const int exponent = int(std::floor(std::log10(raw)));
    const double power = std::pow(10.0, exponent);
    const double step = raw / power < 1.5 ? power : raw / power < 3.5 ? 2 * power : 5 * power;
    const int decimals = std::max(0, -exponent);
    const double scale = std::pow(10.0, decimals);
    // A step that ends exactly on `to` may land a hair beyond it in floating point.
    const double last = to + step * 1e-9;
    for (double k = std::ceil(from / step - 1e-9); k * step <= last; ++k) {
        // A multiple of the step, not a sum of steps; rounded to the step's own precision.
        const double value = std::round(k * step * scale) / scale;
        ticks.push_back({value, FormatFloat(value == 0 ? 0.0 : value)});
    }
    return ticks;
}

std::pair<double, double> PaddedRange(double from, double to) {
    const double pad = (to - from) / 50;
    return {from - pad, to + pad};
}
