/*
 * Turns typed text into a weight in kilograms or a refusal in the user's words, and formats
 * weights so that they can be typed back. ReadTypedWeight checks for blank text and for a number,
 * then leaves the limits to WeightOutOfRange, which can also be asked about a number directly.
 */
#include "input/TypedWeight.h"

#include "input/StatWeights.h"

#include <cmath>

TypedWeight ReadTypedWeight(const QString &text, double wmul, qint64 largestStored,
                            const QLocale &locale) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {0, QStringLiteral("Укажите вес!")};
    bool ok = false;
    const double kg = locale.toDouble(typed, &ok);
    if (!ok || !std::isfinite(kg))
        return {0, QStringLiteral("Вес \"%1\" не является числом!").arg(typed)};
    const QString refusal = WeightOutOfRange(kg, wmul, largestStored, locale);
    return {refusal.isEmpty() ? kg : 0, refusal};
}

QString WeightOutOfRange(double kg, double wmul, qint64 largestStored, const QLocale &locale) {
    if (kg < 0)
        return QStringLiteral("Вес не может быть отрицательным!");
    // With a WMUL of 10 a unit is 0.01 kg, so a column ending at 2147483647 units names 21474836
    // kg as its limit, rounded down to whole kilograms.
    const double unitKg = double(WholeWmul(wmul)) / 1000;
    // What rounds past the column's largest value does not fit.
    if (kg / unitKg >= double(largestStored) + 0.5)
        return QStringLiteral("Вес не может быть больше %1 кг!")
            .arg(TypedWeightText(std::floor(double(largestStored) * unitKg), 'f', 0, locale));
    return {};
}

QString TypedWeightText(double kg, char format, int precision, const QLocale &locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(kg, format, precision);
}
