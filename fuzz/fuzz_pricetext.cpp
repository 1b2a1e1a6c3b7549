// For every double, the price text is the one std::to_chars(fixed, 2) of
// the host's standard library (libstdc++) gives, which FormatPrice used for
// prices that are not whole tenths below 2^63, with each kind of separator:
// FormatPrice now writes those from the double's exact binary value itself.
#include "pricing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct Separator {
    char32_t code;
    std::string_view text;
};

constexpr Separator Separators[] = {{U',', ","}, {U'.', "."}, {U'\u066B', "\u066B"}};

// FormatPrice as it was, with to_chars for every price but whole tenths.
std::string reference(double price, std::string_view separator)
{
    const double tenths = std::round(price * 10);
    std::string text;
    if (std::abs(tenths) < 0x1p63 && tenths / 10 == price) {
        const auto count = static_cast<std::int64_t>(tenths);
        char buffer[24];
        const std::string_view digits(
            buffer, std::to_chars(buffer, std::end(buffer), count < 0 ? -count : count).ptr);
        if (count < 0)
            text += '-';
        if (digits.size() == 1)
            text += '0';
        text.append(digits.substr(0, digits.size() - 1));
        text.append(separator);
        text += digits.back();
        text += '0';
        return text;
    }
    char buffer[400];
    const std::string_view written(
        buffer, std::to_chars(buffer, std::end(buffer), price, std::chars_format::fixed, 2).ptr);
    const auto point = written.find('.');
    text.append(written.substr(0, point));
    text.append(separator);
    text.append(written.substr(point + 1));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first eight bytes are the double's, in the host's order; fewer are
    // its low bytes, so that short inputs are small subnormals and zeros.
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < size && i < sizeof bits; ++i)
        bits |= std::uint64_t{data[i]} << (8 * i);
    double price = 0;
    std::memcpy(&price, &bits, sizeof price);
    for (const Separator& separator : Separators) {
        const std::string text = pricing::FormatPrice(price, separator.code);
        const std::string expected = reference(price, separator.text);
        if (text != expected) {
            std::fprintf(stderr, "%a (bits %016llx): '%s' instead of '%s'\n", price,
                         static_cast<unsigned long long>(bits), text.c_str(), expected.c_str());
            std::abort();
        }
    }
    return 0;
}
