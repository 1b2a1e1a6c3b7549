// What the web page asks of the price core: a count text, an option and a
// decimal separator in, the price text or the error's message out, as the
// window's button shows them.
//
// Plain standard C++, like the core; the page reaches it through the C
// functions of exports.cpp.
#pragma once

#include <string>
#include <string_view>

struct TPageResult {
    bool Priced; // Text is the price; otherwise the error's message, without the box's full stop
    std::string Text; // UTF-8
};

// The price of the count text for option 1 to 8 of the tariff, in its
// display order.
TPageResult PriceForPage(std::string_view countText, int option, char32_t decimalSeparator);
