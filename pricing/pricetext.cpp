#include "pricing.h"

#include <fast_float/fast_float.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>

namespace pricing {

namespace {

// A character's UTF-8 bytes.
class Utf8 {
public:
    explicit Utf8(char32_t c)
    {
        if (c < 0x80) {
            push(c);
        } else if (c < 0x800) {
            push(0xC0 | (c >> 6));
            push(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            push(0xE0 | (c >> 12));
            push(0x80 | ((c >> 6) & 0x3F));
            push(0x80 | (c & 0x3F));
        } else {
            push(0xF0 | (c >> 18));
            push(0x80 | ((c >> 12) & 0x3F));
            push(0x80 | ((c >> 6) & 0x3F));
            push(0x80 | (c & 0x3F));
        }
    }

    std::string_view view() const { return {bytes_.data(), size_}; }

private:
    void push(char32_t byte) { bytes_[size_++] = static_cast<char>(byte); }

    std::array<char, 4> bytes_{};
    std::size_t size_ = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A left-to-right reader over the count text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) { }

    bool atEnd() const { return rest_.empty(); }

    bool take(std::string_view token)
    {
        if (!rest_.starts_with(token))
            return false;
        rest_.remove_prefix(token.size());
        return true;
    }

    bool takeAnyOf(std::string_view chars)
    {
        if (rest_.empty() || chars.find(rest_.front()) == std::string_view::npos)
            return false;
        rest_.remove_prefix(1);
        return true;
    }

    // An optional "+" or "-"; true for a minus.
    bool takeSign()
    {
        if (take("-"))
            return true;
        take("+");
        return false;
    }

    void skipSpaces()
    {
        while (take(" ")) { }
    }

    std::string_view digits()
    {
        std::size_t n = 0;
        while (n < rest_.size() && isDigit(rest_[n]))
            ++n;
        const std::string_view run = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return run;
    }

    // Exponent digits, read only until the value reaches 500; any digit left
    // over stays in the text and so makes it invalid.
    int exponentDigits()
    {
        int value = 0;
        while (value < 500 && !rest_.empty() && isDigit(rest_.front())) {
            value = value * 10 + (rest_.front() - '0');
            rest_.remove_prefix(1);
        }
        return value;
    }

private:
    std::string_view rest_;
};

// The largest 80-bit extended value plus half its last place, rounded up:
// 1.18973149535723176505351...e4932. Anything at or above it would round
// to infinity in extended precision.
constexpr std::string_view ExtendedLimitDigits = "118973149535723176505351";
constexpr std::int64_t ExtendedLimitMagnitude = 4933;

} // namespace

double ReadTipCount(std::string_view text, char32_t decimalSeparator)
{
    Scanner scan(text);
    scan.skipSpaces();
    const bool negative = scan.takeSign();
    const std::string_view integerDigits = scan.digits();
    std::string_view fractionDigits;
    const bool hasSeparator = scan.take(Utf8(decimalSeparator).view());
    if (hasSeparator)
        fractionDigits = scan.digits();
    if (integerDigits.empty() && !hasSeparator)
        throw ConversionError(text);
    std::int64_t exponent = 0;
    if (scan.takeAnyOf("eE")) {
        const bool negativeExponent = scan.takeSign();
        exponent = scan.exponentDigits();
        if (negativeExponent)
            exponent = -exponent;
    }
    scan.skipSpaces();
    if (!scan.atEnd())
        throw ConversionError(text);

    // value = significant digits x 10^scale, without leading zeros.
    std::string significant;
    significant.reserve(integerDigits.size() + fractionDigits.size() + 24);
    for (std::string_view run : {integerDigits, fractionDigits}) {
        while (significant.empty() && !run.empty() && run.front() == '0')
            run.remove_prefix(1);
        significant.append(run);
    }
    const double zero = negative ? -0.0 : 0.0;
    if (significant.empty())
        return zero;
    const std::int64_t scale = exponent - static_cast<std::int64_t>(fractionDigits.size());
    // The value lies in [10^(magnitude-1), 10^magnitude).
    const std::int64_t magnitude = static_cast<std::int64_t>(significant.size()) + scale;

    if (magnitude > ExtendedLimitMagnitude
        || (magnitude == ExtendedLimitMagnitude
            && significant.compare(0, ExtendedLimitDigits.size(), ExtendedLimitDigits) >= 0))
        throw ConversionError(text);
    // Clear cases first, so that fast_float only sees values near the double
    // range, whose edges its versions report differently (an overflow as
    // infinity or as out of range, an underflow as zero or out of range).
    if (magnitude > 310) // at least 1e309
        throw OverflowError();
    if (magnitude < -330) // below half the smallest subnormal
        return zero;

    char exponentText[24] = {'e'};
    const auto written = std::to_chars(exponentText + 1, std::end(exponentText), scale);
    significant.append(exponentText, written.ptr);
    double value = 0;
    // fast_float on every platform: not every standard library reads doubles
    // with std::from_chars (libc++ before LLVM 20 has none), and one reader
    // gives every build the same counts.
    const auto result
        = fast_float::from_chars(significant.data(), significant.data() + significant.size(), value);
    if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
        if (magnitude > 0)
            throw OverflowError();
        return zero;
    }
    return negative ? -value : value;
}

std::string FormatPrice(double price, char32_t decimalSeparator)
{
    const Utf8 separator(decimalSeparator);
    std::string text;

    // A price of whole tenths, as CalculatePrice gives, is written from its
    // number of tenths: its binary value may have more digits, which would
    // show (349999999999998.3 is 349999999999998.3125 in binary).
    const double tenths = std::round(price * 10);
    if (std::abs(tenths) < 0x1p63 && tenths / 10 == price) {
        const auto count = static_cast<std::int64_t>(tenths);
        char buffer[24];
        const std::string_view digits(
            buffer, std::to_chars(buffer, std::end(buffer), count < 0 ? -count : count).ptr);
        if (count < 0)
            text += '-';
        if (digits.size() == 1)
            text += '0'; // below one
        text.append(digits.substr(0, digits.size() - 1));
        text.append(separator.view());
        text += digits.back();
        text += '0';
        return text;
    }

    // Any other price to two places from its exact binary value, as
    // std::to_chars(fixed, 2) writes it, with round-half-even on that value:
    // the same text on every platform, without the tables the standard
    // libraries' to_chars brings (most of the page's core).
    if (!std::isfinite(price)) {
        // to_chars writes no point here: the text was its word on either side of the separator.
        const std::string word
            = std::string(std::signbit(price) ? "-" : "") + (std::isinf(price) ? "inf" : "nan");
        return word + std::string(separator.view()) + word;
    }
    if (std::signbit(price))
        text += '-';
    // |price| = mantissa x 2^exponent.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &price, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    const int exponent = (biased != 0 ? biased : 1) - 1075;

    if (exponent < 0) {
        // Hundredths = mantissa x 100 / 2^-exponent (below 2^60), rounded half to even.
        const int shift = -exponent;
        const std::uint64_t scaled = mantissa * 100;
        std::uint64_t hundredths = 0;
        if (shift < 64) {
            hundredths = scaled >> shift;
            const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            if (rest > half || (rest == half && (hundredths & 1) != 0))
                ++hundredths;
        } // else below 2^60 / 2^64: less than half a hundredth
        char buffer[24];
        text.append(buffer, std::to_chars(buffer, std::end(buffer), hundredths / 100).ptr);
        text.append(separator.view());
        text += static_cast<char>('0' + hundredths / 10 % 10);
        text += static_cast<char>('0' + hundredths % 10);
        return text;
    }

    // A whole number, mantissa x 2^exponent (up to 309 digits), in base-10^9
    // limbs, least significant first.
    constexpr std::uint32_t LimbBase = 1000000000;
    std::array<std::uint32_t, 36> limbs{};
    limbs[0] = static_cast<std::uint32_t>(mantissa % LimbBase);
    limbs[1] = static_cast<std::uint32_t>(mantissa / LimbBase);
    std::size_t used = 2;
    for (int left = exponent; left > 0; left -= 32) {
        const int shift = left < 32 ? left : 32;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint64_t limb = (std::uint64_t{limbs[i]} << shift) + carry;
            limbs[i] = static_cast<std::uint32_t>(limb % LimbBase);
            carry = limb / LimbBase;
        }
        while (carry != 0) {
            limbs[used++] = static_cast<std::uint32_t>(carry % LimbBase);
            carry /= LimbBase;
        }
    }
    while (used > 1 && limbs[used - 1] == 0)
        --used;
    char buffer[16];
    text.append(buffer, std::to_chars(buffer, std::end(buffer), limbs[used - 1]).ptr);
    while (used-- > 1) {
        const std::string_view digits(buffer, std::to_chars(buffer, std::end(buffer), limbs[used - 1]).ptr);
        text.append(9 - digits.size(), '0').append(digits);
    }
    text.append(separator.view()).append("00");
    return text;
}

} // namespace pricing
