// Arbitrary bytes as the count text, with each kind of separator and each
// option, through the whole price path: either a price text or exactly one
// of the three errors with its exact message.
#include "pricing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Separator {
    char32_t code;
    std::string_view text;
};

constexpr Separator Separators[] = {{U',', ","}, {U'.', "."}, {U'\u066B', "\u066B"}};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// what() is a C string: a text with a NUL in it is echoed up to that NUL.
void expectMessage(const std::exception& error, const std::string& message)
{
    if (error.what() != message.substr(0, message.find('\0')))
        fail("message '" + std::string(error.what()) + "' instead of '" + message + "'");
}

bool isDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits, the separator and two digits, the second a 0: whole tenths.
void expectPriceText(const std::string& text, std::string_view separator)
{
    const auto point = text.size() >= separator.size() + 3 ? text.size() - separator.size() - 2 : 0;
    const std::string_view view(text);
    if (point == 0 || !isDigits(view.substr(0, point)) || view.substr(point, separator.size()) != separator
        || !isDigits(view.substr(point + separator.size())) || text.back() != '0')
        fail("not a price text: '" + text + "'");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Separator& separator : Separators) {
        double count = 0;
        try {
            count = pricing::ReadTipCount(text, separator.code);
        } catch (const pricing::ConversionError& error) {
            expectMessage(error, "'" + text + "' is not a valid floating point value");
            continue;
        } catch (const pricing::OverflowError& error) {
            expectMessage(error, "Floating point overflow");
            continue;
        }
        for (const auto& option : pricing::ValidityOptions) {
            double price = 0;
            try {
                price = pricing::CalculatePrice(count, option);
            } catch (const pricing::InvalidOperationError& error) {
                expectMessage(error, "Invalid floating point operation");
                continue;
            } catch (const pricing::OverflowError& error) {
                expectMessage(error, "Floating point overflow");
                if (!(count > 1e307))
                    fail("overflow for a count of " + std::to_string(count));
                continue;
            }
            if (!(price > 0))
                fail("price not positive: " + std::to_string(price));
            expectPriceText(pricing::FormatPrice(price, separator.code), separator.text);
        }
    }
    return 0;
}
