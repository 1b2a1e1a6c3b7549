#include "pricing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using pricing::CalculatePrice;
using pricing::ValidityOptions;

struct PriceCase {
    int option; // 1 to 8, as the buttons are numbered
    double tips;
    double price;
};

std::string caseName(const testing::TestParamInfo<PriceCase>& info)
{
    std::string tips = std::to_string(info.param.tips);
    for (char& c : tips) {
        if (c == '.')
            c = '_';
        if (c == '-')
            c = 'm';
    }
    return "Option" + std::to_string(info.param.option) + "_N" + tips;
}

// The published tariff: price of N tips for each option.
std::vector<PriceCase> tariffTable()
{
    const std::vector<double> counts{1, 2, 3, 5, 10, 30, 31, 50, 100};
    const std::vector<std::vector<double>> prices{
        {4.8, 9.4, 13.9, 22.7, 43.0, 103.3, 106.8, 173.3, 348.3},
        {9.4, 18.4, 27.3, 44.4, 84.1, 202.2, 205.6, 270.2, 440.2},
        {18.4, 35.9, 53.3, 86.9, 164.5, 395.5, 398.8, 461.5, 626.5},
        {39.1, 76.5, 113.5, 185.0, 350.1, 841.9, 845.0, 904.9, 1062.4},
        {57.6, 112.6, 167.0, 272.3, 515.3, 1239.2, 1242.2, 1299.2, 1449.2},
        {73.9, 144.6, 214.5, 349.7, 661.7, 1591.2, 1594.1, 1648.2, 1790.7},
        {85.6, 167.5, 248.4, 405.0, 766.4, 1842.9, 1845.6, 1896.9, 2031.9},
        {98.6, 192.9, 286.2, 466.5, 882.8, 2122.8, 2125.3, 2173.8, 2301.3},
    };
    std::vector<PriceCase> cases;
    for (std::size_t option = 0; option < prices.size(); ++option) {
        for (std::size_t column = 0; column < counts.size(); ++column)
            cases.push_back({static_cast<int>(option) + 1, counts[column], prices[option][column]});
    }
    return cases;
}

class PriceTest : public testing::TestWithParam<PriceCase> { };

TEST_P(PriceTest, IsExactToTheTenth)
{
    const PriceCase& c = GetParam();
    EXPECT_EQ(CalculatePrice(c.tips, ValidityOptions[c.option - 1]), c.price);
}

INSTANTIATE_TEST_SUITE_P(Tariff, PriceTest, testing::ValuesIn(tariffTable()), caseName);

// Counts of one tip or less cost one tip; fractional counts run the tip
// discount floor(N) times but multiply by the exact N.
INSTANTIATE_TEST_SUITE_P(OddCounts, PriceTest,
                         testing::Values(PriceCase{1, 0, 4.8}, PriceCase{1, -3, 4.8}, PriceCase{1, 0.5, 4.8},
                                         PriceCase{8, 0, 98.6}, PriceCase{8, -3, 98.6},
                                         PriceCase{8, 0.5, 98.6}, PriceCase{1, 1.5, 7.1},
                                         PriceCase{1, 2.5, 11.7}, PriceCase{1, 29.5, 102.7},
                                         PriceCase{1, 30.5, 105.1}, PriceCase{1, 1e6, 3499998.3},
                                         PriceCase{8, 1e9, 2550002046.3}),
                         caseName);

TEST(PriceLimits, PriceBeyondSixtyFourBitTenthsIsAnInvalidOperation)
{
    const auto& week = ValidityOptions[0];
    // 2.6e17 tips cost 9.1e17, whose tenths still fit; 2.7e17 tips do not.
    EXPECT_NEAR(CalculatePrice(2.6e17, week), 9.1e17, 1e3);
    EXPECT_THROW(CalculatePrice(2.7e17, week), pricing::InvalidOperationError);
    // Finite but beyond the range once multiplied by ten.
    EXPECT_THROW(CalculatePrice(5.2e307, ValidityOptions[7]), pricing::InvalidOperationError);

    try {
        CalculatePrice(1e18, week);
        FAIL() << "no error";
    } catch (const pricing::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

TEST(PriceLimits, ExtraTipsBeyondTheDoubleRangeOverflow)
{
    const double largest = std::numeric_limits<double>::max();
    for (const auto& option : ValidityOptions)
        EXPECT_THROW(CalculatePrice(largest, option), pricing::OverflowError) << option.Caption;
    EXPECT_THROW(CalculatePrice(std::numeric_limits<double>::infinity(), ValidityOptions[0]),
                 pricing::OverflowError);
    // 3.5 per tip overflows at 5.2e307 tips, 2.55 per tip does not (above).
    try {
        CalculatePrice(5.2e307, ValidityOptions[0]);
        FAIL() << "no error";
    } catch (const pricing::OverflowError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

} // namespace
