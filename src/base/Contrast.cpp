/*
 * Computes luminance and contrast from linear colour channels and uses them to search for a
 * readable shade of a colour.
 */
#include "base/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linearChannel(quint32 value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

quint32 BlendColour(quint32 from, quint32 to, int percent) {
    quint32 result = 0;
    for (int shift : {16, 8, 0}) {
        // Signed values, since b - a may be negative: 200 to 0 at 25 percent gives 200 - 50 = 150.
        const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
        result |= quint32(a + (b - a) * percent / 100) << shift;
    }
    return result;
}

double RelativeLuminance(quint32 rgb) {
    return 0.2126 * linearChannel((rgb >> 16) & 0xFF) + 0.7152 * linearChannel((rgb >> 8) & 0xFF) +
           0.0722 * linearChannel(rgb & 0xFF);
}

double ContrastRatio(quint32 foreground, quint32 background) {
    const double a = RelativeLuminance(foreground), b = RelativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

quint32 LegibleVariant(quint32 colour, quint32 background) {
    const quint32 towards =
        ContrastRatio(0x000000, background) > ContrastRatio(0xFFFFFF, background) ? 0x000000
                                                                                  : 0xFFFFFF;
    for (int percent = 0; percent < 100; percent += 5) {
        const quint32 variant = BlendColour(colour, towards, percent);
        if (ContrastRatio(variant, background) >= LegibleContrast)
            return variant;
    }
    // Reached when even 95 percent falls short. The two ratios for black and white multiply to 21,
    // so the larger is at least 4.58 and this end passes.
    return towards;
}
