#include "dyngraf/DynGrafLayout.h"

#include "base/DelphiFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds half to even, as the bar widths always have.
int roundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

} // namespace

QString DynGrafValueText(const TDynGrafModul &m) {
    if (m.Shown < 0)
        return QStringLiteral("????");
    if (m.Rate >= 0)
        return FormatFloat(m.Shown) + QLatin1Char(' ') + m.Dime;
    if (m.Rate == TDynGrafModul::RateFewSamples)
        return QStringLiteral("Не достаточно точек");
    return QStringLiteral("Нет связи");
}

DynGrafLayout LayoutDynGraf(const std::vector<TDynGrafModul> &modules, int width) {
    using L = DynGrafLayout;
    const int w = std::max(width, 400) - L::Margin;
    const int area = w - 300;
    const int half = roundEven(area / 2.0);
    double max = 0;
    for (const TDynGrafModul &m : modules)
        max = std::max(max, m.Shown);

    DynGrafLayout layout;
    layout.rows.reserve(modules.size());
    int e = 0;
    for (const TDynGrafModul &m : modules) {
        DynGrafRowLayout r;
        r.name = m.Descr;
        r.value = DynGrafValueText(m);
        r.lime = m.Wnorm > 0;
        r.top = L::Margin + L::RowHeight * e++;
        r.barLeft = L::Margin + L::NameWidth;
        r.overLeft = r.barLeft + half - 1;
        if (m.Shown >= 0) {
            if (m.Wnorm > 0 && m.Shown > m.Wnorm) {
                r.barWidth = std::min(w, half);
                r.overWidth =
                    std::min(w - r.barWidth,
                             std::abs(roundEven((m.Shown - m.Wnorm) * r.barWidth / m.Wnorm)));
            } else if (m.Wnorm > 0) {
                r.barWidth = std::min(w, std::abs(roundEven(area / 2.0 * m.Shown / m.Wnorm)));
            } else if (max > 0) {
                r.barWidth = std::min(w, roundEven(area * m.Shown / max));
            }
        }
        r.valueLeft = r.barLeft + r.barWidth + r.overWidth + 5;
        layout.rows.push_back(r);
    }
    layout.normLeft = L::Margin + half + 169;
    layout.normHeight =
        modules.empty() ? 0 : L::RowHeight * (int(modules.size()) - 1) + L::BarHeight;
    return layout;
}
