#include "pricing.h"

namespace pricing {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid floating point value")
{ }

OverflowError::OverflowError() : std::runtime_error("Floating point overflow")
{ }

InvalidOperationError::InvalidOperationError() : std::runtime_error("Invalid floating point operation")
{ }

} // namespace pricing
