#include "foundation/TextFormat.h"

#include <gtest/gtest.h>

TEST(TextFormat, GameTexts)
{
    EXPECT_EQ((CTextFormat("Shift End %01:2%:%02:2%") % 9 % 5).Str(), "Shift End 09:05");
    EXPECT_EQ((CTextFormat("Shift End %01:2%:%02:2%") % 12 % 30).Str(), "Shift End 12:30");
    EXPECT_EQ((CTextFormat("Music Volume %1%%%") % 80).Str(), "Music Volume 80%");
    EXPECT_EQ((CTextFormat("Conveyor.Left.%1%") % 3).Str(), "Conveyor.Left.3");
    EXPECT_EQ((CTextFormat("Money %1%") % 4294967295u).Str(), "Money 4294967295");
}

TEST(TextFormat, Placeholders)
{
    struct Case
    {
        const char* format;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"%1:4%", "ab", "ab  "},    // no fill: left-aligned with spaces
        {"%*1:4%", "ab", "**ab"},   // a fill character pads in front
        {"%1:2%", "abcd", "abcd"},  // no cut without a negative width
        {"%1:-3%", "abcde", "cde"}, // a negative width keeps the last characters
        {"%1:-3%", "a", "a  "},
        {"%01:3%", "-5", "-05"}, // zeros go behind the minus sign
        {"%*1:3%", "-5", "*-5"},
        {"%1%", "-5", "-5"},
        {"%2%", "x", ""}, // no such argument: the placeholder vanishes
        {"%0%", "x", ""},
        {"%-1%", "x", ""},
        {"100%%", "x", "100%"},
        {"abc%1", "x", "abc"}, // an unclosed placeholder is dropped
        {"%1%, %1%", "x", "x, x"},
        {"%1:4:2%", "ab", "ab  "}, // the precision changes nothing
        {"[%1::%]", "ab", "[ab]"},
        {"%01:4x%", "255", "00FF"},
        {"%1x%", "255", "FF"},
        {"%1:2x%", "4660", "34"},
        {"%1x%", "0", "0"},
        {"%1x%", "-1", "FFFFFFFFFFFFFFFF"},
        {"%1x%", "0x1f", "1F"},
        {"%1x%", "#ff", "FF"},
        {"%1x%", "abc", "0"},
        {"%1x%", "1-2", "C"}, // a minus after the first character is skipped
        {"%1x%", "12z4", "C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((CTextFormat(c.format) % c.argument).Str(), c.expected)
            << c.format << " with " << c.argument;
}

TEST(TextFormat, NumbersAndChainsAreText)
{
    CTextFormat base("%1%|%2%|%3%");
    CTextFormat chain = base % 0 % (-2147483647 - 1) % 7u;
    EXPECT_EQ(chain.Str(), "0|-2147483648|7");
    // Appending returns a new formatter; the original has no arguments.
    EXPECT_EQ(base.Str(), "||");
    // Str can be called again with the same answer.
    EXPECT_EQ(chain.Str(), chain.Str());
    EXPECT_EQ((CTextFormat("%1%") % std::string("text")).Str(), "text");
}
