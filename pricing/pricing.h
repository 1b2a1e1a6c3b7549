// The price of lottery tips: the tariff, the price algorithm and the
// conversions between the count or price and their display text.
//
// Plain standard C++. Nothing here reads the process locale or any system
// setting; the caller passes the decimal separator it wants.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pricing {

// One validity period a ticket can be bought for.
struct TValidityOption {
    std::string_view Caption; // UTF-8
    double Draws; // a whole number
    double ExtraTipRate; // price of each tip beyond the 30th
};

// The tariff's eight rows in display order; the first is the default choice.
inline constexpr std::array<TValidityOption, 8> ValidityOptions{{
    {"1 Woche (1 Ziehung)", 1, 3.5},
    {"2 Wochen (2 Ziehungen)", 2, 3.4},
    {"4 Wochen (4 Ziehungen)", 4, 3.3},
    {"2 Monate (9 Ziehungen)", 9, 3.15},
    {"3 Monate (14 Ziehungen)", 14, 3.0},
    {"4 Monate (19 Ziehungen)", 19, 2.85},
    {"5 Monate (23 Ziehungen)", 23, 2.7},
    {"6 Monate (28 Ziehungen)", 28, 2.55},
}};

// The three failures a user can meet. what() is the message without a
// trailing full stop.

// The count text is not a number: "'<text>' is not a valid floating point value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// A value does not fit a double: "Floating point overflow".
class OverflowError : public std::runtime_error {
public:
    OverflowError();
};

// A price beyond the signed 64-bit range of tenths: "Invalid floating point operation".
class InvalidOperationError : public std::runtime_error {
public:
    InvalidOperationError();
};

// The price of N tips for the given option, a whole number of tenths.
// N may be fractional, zero or negative: counts up to 1 cost one tip.
// Every intermediate result is rounded to double in a fixed order, so the
// result is the same on every conforming platform.
// Throws OverflowError or InvalidOperationError for absurdly large counts.
double CalculatePrice(double N, const TValidityOption& option);

// Reads the count as typed: spaces (only U+0020) around an optional sign,
// digits with at most one decimal separator (at least one digit or the
// separator), and an optional exponent "e"/"E" with optional sign and digits.
// Throws ConversionError for any other text or a value beyond the 80-bit
// extended range (about 1.19e4932), OverflowError for one beyond the largest
// double. Values too small for a double become zero or subnormal.
double ReadTipCount(std::string_view text, char32_t decimalSeparator);

// Fixed point with exactly two decimals and no grouping, e.g. "1062,40".
std::string FormatPrice(double price, char32_t decimalSeparator);

} // namespace pricing
