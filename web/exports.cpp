// The C functions the page's module calls. Text crosses in both directions
// as UTF-8 bytes with their length: the page writes the count into memory
// it asks for with malloc, and reads the result where it lies.
#include "PageCore.h"

#include <cstddef>
#include <string>

namespace {

// The last result, read by the page before it asks again.
TPageResult& lastResult()
{
    static TPageResult result{};
    return result;
}

} // namespace

extern "C" {

// Returns 1 when the result is a price, 0 when it is an error's message.
int lottopreis_price(const char* count, std::size_t length, int option, char32_t decimalSeparator)
{
    lastResult() = PriceForPage({count, length}, option, decimalSeparator);
    return lastResult().Priced ? 1 : 0;
}

const char* lottopreis_result()
{
    return lastResult().Text.data();
}

std::size_t lottopreis_result_length()
{
    return lastResult().Text.size();
}

} // extern "C"
