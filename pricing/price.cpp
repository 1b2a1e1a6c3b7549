#include "pricing.h"

#include <cmath>

namespace pricing {

namespace {

constexpr double BasePrice = 4.8; // one tip for one draw
constexpr double DiscountFactor = 0.989; // once per draw and once per tip
constexpr double TipThreshold = 30; // tips beyond this cost ExtraTipRate

// The bounds of a signed 64-bit integer, both exact doubles.
constexpr double Int64Min = -9223372036854775808.0;
constexpr double Int64Limit = 9223372036854775808.0; // first value above the range

// Rounds to the nearest whole number, ties to even, whatever the rounding
// mode of the floating-point environment.
double roundHalfEven(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below; // exact
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2) != 0))
        return below + 1;
    return below;
}

} // namespace

double CalculatePrice(double N, const TValidityOption& option)
{
    // The loops count with doubles and compare without tolerance, so that a
    // fractional N runs the tip loop floor(N) times.
    double P = BasePrice;
    if (option.Draws > 1) {
        for (double i = 1; i <= option.Draws; i = i + 1)
            P = P * DiscountFactor;
    }
    P = P * option.Draws;

    double i = 1;
    if (N > 1 && N <= TipThreshold) {
        for (; i <= N; i = i + 1)
            P = P * DiscountFactor;
        P = P * N;
    } else if (N > TipThreshold) {
        for (; i <= TipThreshold; i = i + 1)
            P = P * DiscountFactor;
        const double extraTips = (N - TipThreshold) * option.ExtraTipRate;
        P = extraTips + P * TipThreshold;
        if (std::isinf(P))
            throw OverflowError();
    }

    // To whole tenths through a signed 64-bit integer, as the price is kept.
    const double tenths = roundHalfEven(P * 10);
    // Written so that NaN, which fails every comparison, is out of range too.
    // NOLINTNEXTLINE(readability-simplify-boolean-expr)
    if (!(tenths >= Int64Min && tenths < Int64Limit))
        throw InvalidOperationError();
    return tenths / 10;
}

} // namespace pricing
