#include "pricing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <system_error>

namespace pricing {

namespace {

std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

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
    const bool hasSeparator = scan.take(utf8(decimalSeparator));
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
    for (const std::string_view run : {integerDigits, fractionDigits}) {
        for (const char c : run) {
            if (!significant.empty() || c != '0')
                significant += c;
        }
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
    // Clear cases first, so that from_chars only sees values near the double
    // range, whose edges its implementations report differently.
    if (magnitude > 310) // at least 1e309
        throw OverflowError();
    if (magnitude < -330) // below half the smallest subnormal
        return zero;

    char exponentText[24] = {'e'};
    const auto written = std::to_chars(exponentText + 1, std::end(exponentText), scale);
    significant.append(exponentText, written.ptr);
    double value = 0;
    const auto result = std::from_chars(significant.data(), significant.data() + significant.size(), value);
    if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
        if (magnitude > 0)
            throw OverflowError();
        return zero;
    }
    return negative ? -value : value;
}

std::string FormatPrice(double price, char32_t decimalSeparator)
{
    // The shortest text that reads back as the same double: a price of whole
    // tenths keeps its one decimal even where the binary value, written out,
    // has more (349999999999998.3 is 349999999999998.3125 in binary).
    char buffer[400]; // the fixed notation of any double
    auto result = std::to_chars(buffer, std::end(buffer), price, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    auto point = text.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
    if (decimals > 2) {
        result = std::to_chars(buffer, std::end(buffer), price, std::chars_format::fixed, 2);
        text.assign(buffer, result.ptr);
        point = text.find('.');
    } else {
        if (point == std::string::npos)
            point = text.size();
        text.resize(point + 3, '0');
    }
    text.replace(point, 1, utf8(decimalSeparator));
    return text;
}

} // namespace pricing
