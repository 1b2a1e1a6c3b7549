#include "PageCore.h"
#include "PricesTable.h"
#include "Separators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of prices.tsv: an option, a count as typed and what the page
// shows for it, the price or the error's message. In the count and the
// shown text "#" stands for the decimal separator in use and "~" for a
// foreign one.
struct Row {
    int option;
    std::string count;
    std::string shown;
};

std::vector<Row> rows()
{
    std::vector<Row> rows;
    std::string_view rest = PricesTsv;
    rest.remove_prefix(rest.find('\n') + 1); // the column names
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        rows.push_back({std::stoi(std::string(line.substr(0, first))),
                        std::string(line.substr(first + 1, second - first - 1)),
                        std::string(line.substr(second + 1))});
    }
    return rows;
}

struct Case {
    Separator separator;
    Row row;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.separator.name << ", option " << c.row.option << ", '" << c.row.count << "'";
}

class PageCoreTest : public testing::TestWithParam<Case> { };

TEST_P(PageCoreTest, ShowsWhatTheWindowShows)
{
    const auto& [separator, row] = GetParam();
    const TPageResult result = PriceForPage(spell(row.count, separator), row.option, separator.own);
    const bool price = row.shown.front() >= '0' && row.shown.front() <= '9';
    EXPECT_EQ(result.Priced, price);
    EXPECT_EQ(result.Text, spell(row.shown, separator));
}

std::vector<Case> cases()
{
    std::vector<Case> cases;
    for (const auto& separator : Separators) {
        for (const auto& row : rows())
            cases.push_back({separator, row});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Prices, PageCoreTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.param.separator.name + "_" + std::to_string(info.index);
                         });

} // namespace
