/*
 * Checks the text helpers against literal inputs and expected results, mostly in tables that a
 * loop feeds to one function, printing the input when a case fails. The cases record lenient
 * behaviour: malformed text yields a partial result or zero, and out-of-range substring requests
 * yield what exists plus log lines. Each test stands alone; the substring test also compares the
 * captured log, so the order of its messages counts too.
 */
#include "foundation/TextHelpers.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextHelpers, ParseFloat)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // A minus does not end the number but flips the sign wherever it stands: "1-2" gathers the
    // digits 1 and 2 into -12, and the two signs of "--2" cancel. Other stray characters end it,
    // so "3.25x" keeps 3.25.
    const Case cases[] = {
        {"", 0.0f},        {"-1.5", -1.5f},   {" 12 ", 12.0f},  {"3.25x", 3.25f},
        {"1-2", -12.0f},   {"0.125", 0.125f}, {"--2", 2.0f},    {"abc", 0.0f},
        {"1.5e2", 150.0f}, {"25e-2", 0.25f},  {"-2E1", -20.0f}, {"7.", 7.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParseFloat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, ParseInt64)
{
    struct Case
    {
        const char* text;
        int base;
        std::int64_t expected;
    };
    // A 0x or # prefix overrides the base passed in, but only at the very start: "-0x5" reads the
    // 0 and stops at the x. Sixteen F digits fill all 64 bits and come back as -1.
    const Case cases[] = {
        {"42", 10, 42},
        {"-7", 10, -7},
        {"0x1F", 10, 31},
        {"#1f", 10, 31},
        {"1f", 16, 31},
        {"12abc", 10, 12},
        {" -3", 10, 0}, // the sign only counts at the very start
        {"  8", 10, 8},
        {"", 10, 0},
        {"0x", 10, 0},
        {"0xFFFFFFFFFFFFFFFF", 10, -1},
        {"1-2", 10, 1},
        {"-0x5", 10, 0},
        {"18446744073709551617", 10, 1}, // wraps silently
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt64(c.text, c.base), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, WideConversionsMapBytesToUnitsOfTheSameValue)
{
    const std::string latin1 = "a\xE9\xFF";
    WideString wide = NarrowToWide(latin1);
    // Bytes above 127 must not be sign-extended on the way: where char is signed, a plain
    // conversion would turn 0xE9 into 0xFFE9.
    EXPECT_EQ(wide, (WideString{u'a', 0xE9, 0xFF}));
    EXPECT_EQ(WideToNarrow(wide), latin1);
    // Units above 255 keep only their low byte.
    EXPECT_EQ(WideToNarrow(WideString{0x263A, u'b'}), std::string("\x3A"
                                                                  "b"));
}

TEST(TextHelpers, SubStrLogsMisuseAndAnswersWithWhatThereIs)
{
    // "Länge über den Originalstring raus!" in Latin-1.
    const std::string pastTheEnd = "L\xe4nge \xfc"
                                   "ber den Originalstring raus!";
    struct Case
    {
        const char* text;
        unsigned offset;
        unsigned count;
        const char* expected;
        std::vector<std::string> lines;
    };
    // Offset 3 in "abc" already counts as too large, since no character starts there. An offset of
    // 1 with count 5 reaches 6, past length 3, so one line is logged and "bc" returned.
    const Case cases[] = {
        {"abcdef", 1, 3, "bcd", {}},
        {"abc", 0, 3, "abc", {}},
        {"abc", 3, 1, "", {"SubStr Offset zu gross!", pastTheEnd}},
        {"abc", 1, 5, "bc", {pastTheEnd}},
        {"abc", 0, 1000000, "abc", {"L\xe4nge zu gross", pastTheEnd}},
        // A count that would wrap the 32-bit sum is still reported.
        {"abc", 1, 0xFFFFFFFFu, "bc", {"L\xe4nge zu gross", pastTheEnd}},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case lets the whole list of lines be compared, order included.
        LogCapture log;
        EXPECT_EQ(SubStr(c.text, c.offset, c.count), c.expected) << c.text << ' ' << c.offset;
        EXPECT_EQ(log.Lines(), c.lines) << c.text << ' ' << c.offset;
    }

    LogCapture log;
    EXPECT_EQ(SubStrFrom("abc", 1), "bc");
    EXPECT_TRUE(log.Lines().empty());
    // Without a count there is no length to exceed, so just the offset message appears.
    EXPECT_EQ(SubStrFrom("abc", 7), "");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"SubStr Offset zu gross!"});
}

TEST(TextHelpers, FindAndReplaceIgnoreLetterCase)
{
    EXPECT_EQ(FindNoCase("Hello World", "WORLD", 0), 6u);
    EXPECT_EQ(FindNoCase("abcABC", "abc", 1), 3u);
    EXPECT_EQ(FindNoCase("abc", "abcd", 0), std::string::npos);
    EXPECT_EQ(FindNoCase("abc", "a", 9), std::string::npos);

    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a.PNG and b.png", ".png", ".tga", "a.tga and b.tga"},
        {"aaaa", "aa", "b", "bb"},  // matches do not overlap
        {"xAx", "a", "aa", "xaax"}, // replaced text is not searched again
        {"nothing here", "zz", "y", "nothing here"},
        {"abc", "", "-", "abc"}, // an empty pattern changes nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAllNoCase(c.text, c.pattern, c.replacement), c.expected) << c.text;
}

TEST(TextHelpers, DecodeEntities)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Decoding is a single pass: "&amp;gt;" becomes "&gt;" and is not decoded again to ">".
    // Numeric, unknown and unterminated entities stay as they are.
    const Case cases[] = {
        {"a &lt; b &AMP; c", "a < b & c"},
        {"&amp;gt;", "&gt;"},
        {"&amp;lt;", "&lt;"},
        {"&copy; &#65;", "&copy; &#65;"},
        {"&Quot;x&apos;&GT;", "\"x'>"},
        {"&lt", "&lt"},
        {"&&lt;", "&<"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeEntities(c.text), c.expected) << c.text;
}

TEST(TextHelpers, TrimRight)
{
    EXPECT_EQ(TrimRight("x\n\n", '\n'), "x");
    EXPECT_EQ(TrimRight("x\r\n", '\n'), "x\r");
    EXPECT_EQ(TrimRight("////", '/'), "");
    EXPECT_EQ(TrimRight("a/b", '/'), "a/b");
    EXPECT_EQ(TrimRight("", '/'), "");
}
