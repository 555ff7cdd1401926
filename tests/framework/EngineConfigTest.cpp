/*
 * Writes configuration texts to real files, reads them back and compares the window mode and the
 * sound and music library names. It covers well-formed, damaged, missing and very large input,
 * then names that point outside the program folder, which are dropped with a log line. The rule
 * that turns a name into a library file name is also tested alone at the end.
 */
#include "framework/EngineConfig.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes the text to a file of its own and reads it back as configuration.
EngineConfig ReadText(const std::string& text)
{
    TempFolder folder;
    return ReadEngineConfig(folder.Write("korvex.cfg", text).c_str());
}

struct Case
{
    const char* name;
    std::string text;
    bool windowed;
    const char* sound;
    const char* music;
};

// Builds about 10.7 million characters with the Sound element at the very end, so the expected
// name is found only if the whole file is read.
std::string Huge()
{
    std::string text = "<KorvexConfig><2dRenderer Windowed=\"Yes\"/>";
    for (int i = 0; i < 200000; ++i)
        text += "<Padding Value=\"" + std::to_string(i) + "\">filler filler filler</Padding>";
    return text + "<Sound>sfxdev</Sound></KorvexConfig>";
}
} // namespace

TEST(EngineConfig, ReadsWindowModeAndPluginNames)
{
    // The window mode starts as true. A 2dRenderer element anywhere inside KorvexConfig sets it
    // anew, and then only the exact value "Yes" keeps it true. Library names lose their outer
    // blanks and whatever follows the last dot: tune.play.ogg gives tune.play.dll. The garbage
    // text passes its length because it starts with a zero byte, where a plain C string would end.
    const Case cases[] = {
        {"full",
         "<KorvexConfig><2dRenderer Windowed=\"Yes\"/><Sound>sfxdev</Sound>"
         "<Music>tuneplay</Music></KorvexConfig>",
         true, "sfxdev.dll", "tuneplay.dll"},
        {"no Windowed attribute", "<KorvexConfig><2dRenderer/></KorvexConfig>", false, "", ""},
        {"lower-case yes", "<KorvexConfig><2dRenderer Windowed=\"yes\"/></KorvexConfig>", false, "",
         ""},
        {"no 2dRenderer", "<KorvexConfig><Sound>a</Sound></KorvexConfig>", true, "a.dll", ""},
        {"extension replaced", "<KorvexConfig><Sound>sfxdev.wav</Sound></KorvexConfig>", true,
         "sfxdev.dll", ""},
        {"last dot counts", "<KorvexConfig><Music>tune.play.ogg</Music></KorvexConfig>", true, "",
         "tune.play.dll"},
        {"blanks around the name", "<KorvexConfig><Sound> sfxdev </Sound></KorvexConfig>", true,
         "sfxdev.dll", ""},
        {"nested deeper",
         "<Outer><KorvexConfig><Group><2dRenderer/></Group></KorvexConfig></Outer>", false, "", ""},
        {"no KorvexConfig", "<Other><2dRenderer/><Sound>x</Sound></Other>", true, "", ""},
        {"empty file", "", true, "", ""},
        {"garbage", std::string("\x00\x01\xfe<<KorvexConfig <2dRenderer", 27), true, "", ""},
        {"huge", Huge(), true, "sfxdev.dll", ""},
    };
    for (const Case& test : cases)
    {
        EngineConfig config = ReadText(test.text);
        EXPECT_EQ(config.windowed, test.windowed) << test.name;
        EXPECT_EQ(config.soundLibrary, test.sound) << test.name;
        EXPECT_EQ(config.musicLibrary, test.music) << test.name;
    }
}

TEST(EngineConfig, MissingFileKeepsTheDefaults)
{
    EngineConfig config = ReadEngineConfig("/nonexistent/folder/korvex.cfg");
    EXPECT_TRUE(config.windowed);
    EXPECT_TRUE(config.soundLibrary.empty());
    EXPECT_TRUE(config.musicLibrary.empty());
}

TEST(EngineConfig, RefusesPluginNamesOutsideTheProgramFolder)
{
    // Each name holds a slash or a backslash, and one is enough for a refusal, even without "..".
    // The log line repeats the name as it was written in the file.
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"<KorvexConfig><Sound>../evil</Sound></KorvexConfig>",
         "korvex.cfg: Sound names a plug-in outside the program folder (../evil), ignored"},
        {"<KorvexConfig><Music>/tmp/evil.so</Music></KorvexConfig>",
         "korvex.cfg: Music names a plug-in outside the program folder (/tmp/evil.so), ignored"},
        {"<KorvexConfig><Sound>sub\\evil</Sound></KorvexConfig>",
         "korvex.cfg: Sound names a plug-in outside the program folder (sub\\evil), ignored"},
    };
    for (const auto& test : cases)
    {
        // Has to exist before the read to catch its message, and is made anew for each case so
        // that an earlier line cannot satisfy a later check.
        LogCapture log;
        EngineConfig config = ReadText(test.text);
        EXPECT_TRUE(config.soundLibrary.empty()) << test.text;
        EXPECT_TRUE(config.musicLibrary.empty()) << test.text;
        EXPECT_TRUE(log.Contains(test.line)) << test.text;
    }
}

TEST(EngineConfig, PluginFileName)
{
    // Text without a dot gets the ending added; otherwise the part from the last dot on is
    // replaced, so "name." gives name.dll. Empty text gives ".dll", so the empty names expected
    // above for missing elements do not come from this function.
    const std::pair<const char*, const char*> cases[] = {
        {"sfxdev", "sfxdev.dll"},
        {"sfxdev.wav", "sfxdev.dll"},
        {"sfxdev.dll", "sfxdev.dll"},
        {"a.b.c", "a.b.dll"},
        {"", ".dll"},
        {"name.", "name.dll"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PluginFileName(text), expected) << text;
}
