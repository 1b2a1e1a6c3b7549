// The decimal separators the text tests run under, and the patterns their
// texts are written in: "#" stands for the separator in use, "~" for one
// foreign to it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct Separator {
    char32_t own;
    std::string ownText;
    std::string foreignText;
    std::string name;
};

inline const std::vector<Separator> Separators{
    {U',', ",", ".", "Comma"},
    {U'.', ".", ",", "FullStop"},
    {U'\u066B', "\u066B", ",", "ArabicDecimal"},
};

// How GoogleTest names one in a test's parameters.
inline void PrintTo(const Separator& separator, std::ostream* os)
{
    *os << separator.name;
}

inline std::string spell(std::string_view pattern, const Separator& separator)
{
    std::string text;
    for (const char c : pattern) {
        if (c == '#')
            text += separator.ownText;
        else if (c == '~')
            text += separator.foreignText;
        else
            text += c;
    }
    return text;
}
