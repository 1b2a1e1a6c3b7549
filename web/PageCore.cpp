#include "PageCore.h"

#include "pricing.h"

#include <exception>

TPageResult PriceForPage(std::string_view countText, int option, char32_t decimalSeparator)
{
    // The three errors of the core end here, as they end in the window's
    // event loop; anything else would be a fault of the page.
    try {
        const double count = pricing::ReadTipCount(countText, decimalSeparator);
        const double price = pricing::CalculatePrice(count, pricing::ValidityOptions.at(option - 1));
        return {true, pricing::FormatPrice(price, decimalSeparator)};
    } catch (const std::exception& error) {
        return {false, error.what()};
    }
}
