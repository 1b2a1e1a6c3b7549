// For plain decimal texts (an optional sign, digits, the separator, digits),
// the count reader, which reads with fast_float, agrees with the standard
// library's std::from_chars reading the same digits with a full stop.
#include "pricing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace {

struct Separator {
    char32_t code;
    const char* text;
};

constexpr Separator Separators[] = {{U',', ","}, {U'.', "."}, {U'\u066B', "\u066B"}};

[[noreturn]] void fail(const std::string& text, const char* what)
{
    std::fprintf(stderr, "'%s': %s\n", text.c_str(), what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the sign and where the separator goes; the rest
    // are the digits.
    const char* sign = data[0] % 3 == 0 ? "" : data[0] % 3 == 1 ? "+" : "-";
    std::string digits;
    for (std::size_t i = 1; i < size; ++i)
        digits += static_cast<char>('0' + data[i] % 10);
    const std::size_t point = (data[0] / 3) % (digits.size() + 1);
    const std::string integer = digits.substr(0, point);
    const std::string fraction = digits.substr(point);

    // from_chars takes no "+" and needs a digit before the point.
    const std::string reference
        = (*sign == '-' ? "-" : "") + (integer.empty() ? "0" : integer) + "." + fraction;
    double expected = 0;
    const auto parsed = std::from_chars(reference.data(), reference.data() + reference.size(), expected);
    if (parsed.ptr != reference.data() + reference.size())
        fail(reference, "from_chars did not read it all");

    for (const Separator& separator : Separators) {
        const std::string text = sign + integer + separator.text + fraction;
        try {
            const double count = pricing::ReadTipCount(text, separator.code);
            if (parsed.ec == std::errc::result_out_of_range) {
                if (count != 0)
                    fail(text, "from_chars underflows, but the count is not zero");
            } else if (std::memcmp(&count, &expected, sizeof count) != 0) {
                fail(text, "the count differs from from_chars");
            }
        } catch (const pricing::OverflowError&) {
            if (parsed.ec != std::errc::result_out_of_range
                || integer.find_first_not_of('0') == std::string::npos)
                fail(text, "overflow, but from_chars reads a double");
        }
    }
    return 0;
}
