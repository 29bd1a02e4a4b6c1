#pragma once

#include <QString>

#include <cstdint>
#include <type_traits>

// The one conversion rule between the five tag value types: every read of a tag in another type
// and every store into a tag from another type goes through convert<To>(from).
namespace tagconv {

// General float text with 15 significant digits and "." whatever the locale: fixed notation for
// ordinary magnitudes, "1.5E-7" / "1E20" otherwise.
QString FloatText(double value);

// Toward zero; NaN gives 0 and out-of-range values saturate instead of being undefined.
int64_t TruncToInt64(double value);

int32_t TextToInt32(const QString &text); // 0 if not a number
int64_t TextToInt64(const QString &text); // 0 if not a number
double TextToDouble(const QString &text); // 0.0 if not a number

template <typename To, typename From> To convert(const From &x) {
    if constexpr (std::is_same_v<To, From>) {
        return x;
    } else if constexpr (std::is_same_v<To, bool>) {
        if constexpr (std::is_same_v<From, QString>)
            return x == QLatin1String("on");
        else
            return x != From{};
    } else if constexpr (std::is_same_v<To, QString>) {
        if constexpr (std::is_same_v<From, bool>)
            return x ? QStringLiteral("on") : QStringLiteral("off");
        else if constexpr (std::is_same_v<From, double>)
            return FloatText(x);
        else
            return QString::number(x);
    } else if constexpr (std::is_same_v<From, QString>) {
        if constexpr (std::is_same_v<To, int32_t>)
            return TextToInt32(x);
        else if constexpr (std::is_same_v<To, int64_t>)
            return TextToInt64(x);
        else
            return TextToDouble(x);
    } else if constexpr (std::is_same_v<From, double>) {
        // Integer targets: truncate, then keep the low bits as an int32 store does.
        return static_cast<To>(TruncToInt64(x));
    } else {
        // bool -> 0/1, int32 -> int64 sign-extended, int64 -> int32 low bits, ints -> double.
        return static_cast<To>(x);
    }
}

} // namespace tagconv
