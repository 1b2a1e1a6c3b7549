#include "Separators.h"
#include "pricing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pricing::FormatPrice;
using pricing::ReadTipCount;

enum class Outcome : std::uint8_t { Value, ConversionError, OverflowError };

struct ReadCase {
    std::string pattern;
    Outcome outcome;
    double value = 0;
};

ReadCase value(std::string pattern, double v)
{
    return {std::move(pattern), Outcome::Value, v};
}
ReadCase invalid(std::string pattern)
{
    return {std::move(pattern), Outcome::ConversionError};
}
ReadCase overflow(std::string pattern)
{
    return {std::move(pattern), Outcome::OverflowError};
}

const std::vector<ReadCase> readCases{
    value("1", 1),
    value("  7  ", 7),
    value("+3", 3),
    value("-2", -2),
    value("007", 7),
    value("1#5", 1.5),
    value("#5", 0.5),
    value("5#", 5),
    value("#", 0),
    value("-#", -0.0),
    value("5e", 5),
    value("5E+", 5),
    value("2E1", 20),
    value("1e-1", 0.1),
    value("1#25e+2", 125),
    value("1e0005", 1e5),
    value("1e308", 1e308),
    value("1#7976931348623157e308", std::numeric_limits<double>::max()),
    value("-1e-320", -1e-320), // subnormal
    value("1e-500", 0), // below the double range: zero, no error
    value("1e-400 ", 0),
    // Many digits: the scale is worked out on the decimal exponent.
    value("0#" + std::string(5000, '0') + "1e4999", 0.01),
    value("1" + std::string(400, '0') + "e-400", 1),
    overflow("1e500"),
    overflow("-1e500"),
    overflow("1#8e308"),
    overflow("1#18e4932"),
    invalid("1#19e4932"), // beyond the 80-bit extended range
    invalid("1e4999"),
    invalid("1e5000"), // reading the exponent stops at 500, a digit is left
    invalid("1" + std::string(5000, '0')),
    invalid("1~5"),
    invalid("1~000#5"),
    invalid("1 000"),
    invalid("\t5"),
    invalid("5\t"),
    invalid("abc"),
    invalid(""),
    invalid(" "),
    invalid("+"),
    invalid("-"),
    invalid("+-1"),
    invalid("- 5"),
    invalid("e5"),
    invalid("1#2#3"),
    invalid("1e5e"),
    invalid("1 e5"),
    invalid("1e+-1"),
    invalid("0x10"),
    invalid("inf"),
    invalid("nan"),
};

struct ReadParam {
    Separator separator;
    ReadCase read;
};

void PrintTo(const ReadParam& param, std::ostream* os)
{
    *os << param.separator.name << " \"" << param.read.pattern.substr(0, 40) << '"';
}

class ReadTipCountTest : public testing::TestWithParam<ReadParam> { };

TEST_P(ReadTipCountTest, FollowsTheGrammar)
{
    const auto& [separator, read] = GetParam();
    const std::string text = spell(read.pattern, separator);
    switch (read.outcome) {
    case Outcome::Value: {
        const double result = ReadTipCount(text, separator.own);
        EXPECT_EQ(result, read.value) << text;
        EXPECT_EQ(std::signbit(result), std::signbit(read.value)) << text;
        break;
    }
    case Outcome::ConversionError:
        try {
            ReadTipCount(text, separator.own);
            FAIL() << "no error for '" << text << "'";
        } catch (const pricing::ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + text + "' is not a valid floating point value");
        }
        break;
    case Outcome::OverflowError:
        try {
            ReadTipCount(text, separator.own);
            FAIL() << "no error for '" << text << "'";
        } catch (const pricing::OverflowError& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
        break;
    }
}

std::vector<ReadParam> readParams()
{
    std::vector<ReadParam> params;
    for (const auto& separator : Separators) {
        for (const auto& read : readCases)
            params.push_back({separator, read});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadTipCountTest, testing::ValuesIn(readParams()),
                         [](const testing::TestParamInfo<ReadParam>& info) {
                             return info.param.separator.name + "_" + std::to_string(info.index);
                         });

TEST(ReadTipCountMessage, EchoesTheTextExactlyAsTyped)
{
    const std::string text = " 1\t\xC3\xA4 "; // space, 1, tab, "ä", space
    try {
        ReadTipCount(text, U',');
        FAIL() << "no error";
    } catch (const pricing::ConversionError& e) {
        EXPECT_STREQ(e.what(), "' 1\t\xC3\xA4 ' is not a valid floating point value");
    }
}

struct FormatCase {
    double price;
    std::string pattern;
};

void PrintTo(const FormatCase& format, std::ostream* os)
{
    *os << format.price << " as \"" << format.pattern << '"';
}

class FormatPriceTest : public testing::TestWithParam<std::tuple<Separator, FormatCase>> { };

TEST_P(FormatPriceTest, WritesTwoDecimalsWithTheSeparator)
{
    const auto& [separator, format] = GetParam();
    EXPECT_EQ(FormatPrice(format.price, separator.own), spell(format.pattern, separator));
}

INSTANTIATE_TEST_SUITE_P(
    Prices, FormatPriceTest,
    testing::Combine(testing::ValuesIn(Separators),
                     testing::Values(FormatCase{4.8, "4#80"}, FormatCase{0.5, "0#50"}, FormatCase{0, "0#00"},
                                     FormatCase{1062.4, "1062#40"}, FormatCase{2301.3, "2301#30"},
                                     FormatCase{1234567.8, "1234567#80"}, FormatCase{-1.5, "-1#50"},
                                     FormatCase{9.2e17, "920000000000000000#00"},
                                     // whole tenths whose binary value has more digits
                                     FormatCase{349999999999998.3, "349999999999998#30"},
                                     FormatCase{1466468499999998.2, "1466468499999998#20"},
                                     FormatCase{0.125, "0#12"}, FormatCase{2.675, "2#67"},
                                     // from the exact binary value: halfway rounded to even,
                                     // below zero, subnormal, 2^63 and far beyond
                                     FormatCase{1099511627776.375, "1099511627776#38"},
                                     FormatCase{-0.001, "-0#00"}, FormatCase{5e-324, "0#00"},
                                     FormatCase{0x1p63, "9223372036854775808#00"},
                                     FormatCase{0x1p100, "1267650600228229401496703205376#00"})),
    [](const testing::TestParamInfo<FormatPriceTest::ParamType>& info) {
        return std::get<0>(info.param).name + "_" + std::to_string(info.index);
    });

// Qt sets the C locale from the user's environment; the conversions must not
// follow it.
TEST(Locale, GermanCLocaleChangesNothing)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    const char* german = "German_Germany.1252";
#else
    const char* german = "de_DE.UTF-8";
#endif
    ASSERT_NE(std::setlocale(LC_ALL, german), nullptr) << "the German locale is not installed";
    EXPECT_EQ(ReadTipCount("1.5", U'.'), 1.5);
    EXPECT_THROW(ReadTipCount("1,5", U'.'), pricing::ConversionError);
    EXPECT_EQ(ReadTipCount("1,5", U','), 1.5);
    EXPECT_EQ(FormatPrice(2125.3, U'.'), "2125.30");
    EXPECT_EQ(FormatPrice(2125.3, U','), "2125,30");
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
