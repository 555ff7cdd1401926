// The player's settings record and "settings.dat": the exact bytes, what a
// damaged file leaves, and how the file is read and replaced on disk; and
// "display.cfg", the window mode beside it.

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "game/AppSettings.h"
#include "game/SettingsFile.h"
#include "tests/game/ScriptedInput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;
using Bindings = std::map<int, int>;

// Least significant byte first, whatever the machine's own order: 1203 (0x04B3) becomes B3 04 00
// 00.
void PutU32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk with the settings tag (or another) around the given payload words;
// the length field says what the payload really holds unless claimed is set.
Bytes Chunk(const std::vector<std::uint32_t>& words, std::uint16_t tag = 0xF100,
            std::int64_t claimed = -1)
{
    // The tag is stored low byte first, so 0xF100 starts the file with 00 F1.
    Bytes bytes = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8)};
    // claimed is 64 bits wide so that a length such as 0xFFFFFFF0 stays positive and cannot be
    // confused with -1, which stands for "count the words".
    PutU32(bytes, claimed >= 0 ? static_cast<std::uint32_t>(claimed)
                               : static_cast<std::uint32_t>(4 * words.size()));
    for (std::uint32_t word : words)
        PutU32(bytes, word);
    return bytes;
}

Bytes Save(const CAppSettings& settings)
{
    ByteBuffer buffer;
    CMemoryStream stream(buffer, OPEN_WRITE);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one.
    EXPECT_TRUE(settings.SaveSettings(stream));
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

bool Load(CAppSettings& settings, const Bytes& bytes)
{
    CMemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()), OPEN_READ);
    return settings.LoadSettings(stream);
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // bytes can be read by the next call. Opening it also cuts an existing file to nothing first.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Action to binding. ScriptedInput makes a binding from the scan code plus 1000, so the left
// arrow, scan code 203, is 1203 here.
const Bindings DefaultBindings = {{0, 1203}, {1, 1205}, {2, 1200}, {3, 1029}};

class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test, so that tests do not meet in one folder. What an aborted
        // run left behind is removed before the folder is made again.
        m_folder = fs::path(testing::TempDir()) / (std::string("settings-") + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path File() const { return m_folder / "settings.dat"; }

    fs::path m_folder;
};
} // namespace

TEST(Settings, DefaultBindingsMakeTheFiftyByteFile)
{
    ScriptedInput input;
    CAppSettings settings;
    settings.FillDefaultBindings(input);
    EXPECT_EQ(settings.Bindings(), DefaultBindings);

    // Eleven words: the number of pairs, four pairs of action and binding, the sound volume and
    // the music volume. With two bytes of tag and four of length that makes 2 + 4 + 44 = 50.
    Bytes expected = Chunk({4, 0, 1203, 1, 1205, 2, 1200, 3, 1029, 100, 80});
    ASSERT_EQ(expected.size(), 50u);
    EXPECT_EQ(Save(settings), expected);
}

TEST(Settings, AssigningAKeyAnotherActionHasSwapsTheTwo)
{
    const struct
    {
        const char* what;
        int action;
        int code;
        Bindings after;
    } cases[] = {
        {"a free key", BIND_JUMP, 1057, {{0, 1203}, {1, 1205}, {2, 1057}, {3, 1029}}},
        {"another action's key", BIND_RIGHT, 1203, {{0, 1205}, {1, 1203}, {2, 1200}, {3, 1029}}},
        {"the action's own key", BIND_ACTION, 1029, DefaultBindings},
    };
    for (const auto& c : cases)
    {
        CAppSettings settings;
        for (const auto& [action, code] : DefaultBindings)
            settings.SetBinding(action, code);
        // When the key is taken, the other action gets this action's old key, so none is left
        // without one: right takes 1203 from left, and left receives 1205. Assigning an action its
        // own key changes nothing.
        settings.AssignBinding(c.action, c.code);
        EXPECT_EQ(settings.Bindings(), c.after) << c.what;
    }
}

TEST(Settings, WhatIsSavedLoadsBackTheSame)
{
    CAppSettings saved;
    saved.SetBinding(BIND_JUMP, 1057);
    saved.SetBinding(BIND_LEFT, 1030);
    saved.SetSoundVolume(30);
    saved.SetMusicVolume(0);

    CAppSettings loaded;
    EXPECT_TRUE(Load(loaded, Save(saved)));
    // Just the two actions that were set come back. Loading does not fill in the other two; that
    // is left to FillDefaultBindings.
    EXPECT_EQ(loaded.Bindings(), (Bindings{{0, 1030}, {2, 1057}}));
    EXPECT_EQ(loaded.GetSoundVolume(), 30);
    // A volume of 0 is a real setting and must not turn into the default of 80.
    EXPECT_EQ(loaded.GetMusicVolume(), 0);
}

TEST(Settings, DamagedFilesKeepTheDefaultsForWhatIsNotThereWhole)
{
    // The payload is read from the front, and what was read before the data ran out is kept. In
    // "music volume missing" the pair (3, 1033) and the sound volume 40 survive, and the music
    // volume falls back to 80. A bad tag or length gives nothing but defaults.
    const struct
    {
        const char* what;
        Bytes file;
        // False when the file is damaged or ends too early. Values that are merely out of range do
        // not count as damage: such pairs are skipped, and volumes are brought into 0 to 100, so
        // 250 becomes 100 and 0xFFFFFFFB, which is -5 as a signed number, becomes 0.
        bool loaded;
        Bindings bindings; // before the defaults fill the gaps
        int sound;
        int music;
    } cases[] = {
        {"empty", {}, false, {}, 100, 80},
        {"header cut short", {0x00, 0xF1, 0x2C}, false, {}, 100, 80},
        {"wrong tag", Chunk({4, 0, 1, 1, 2, 2, 3, 3, 4, 50, 50}, 0xF200), false, {}, 100, 80},
        {"length past the end",
         Chunk({4, 0, 1030, 1, 1031, 2, 1032, 3, 1033, 50, 60}, 0xF100, 0xFFFFFFF0),
         false,
         {},
         100,
         80},
        {"payload without a count", Chunk({}), false, {}, 100, 80},
        {"pairs cut short", Chunk({4, 0, 1030, 1, 1031}), false, {{0, 1030}, {1, 1031}}, 100, 80},
        // Two pairs fit: (2, 1032) and (50, 60), an action that does not exist.
        {"count beyond the payload",
         Chunk({0xFFFFFFFF, 2, 1032, 50, 60}),
         false,
         {{2, 1032}},
         100,
         80},
        {"music volume missing", Chunk({1, 3, 1033, 40}), false, {{3, 1033}}, 40, 80},
        {"actions out of range and a zero binding",
         Chunk({4, 4, 1030, 0xFFFFFFFF, 1031, 1, 0, 2, 1032, 20, 30}),
         true,
         {{2, 1032}},
         20,
         30},
        {"volumes out of range", Chunk({0, 250, 0xFFFFFFFB}), true, {}, 100, 0},
    };
    for (const auto& test : cases)
    {
        CAppSettings settings;
        // Neither value is a default or appears in the table, so if one is still there after
        // loading, the old settings were not cleared. This matters most for the rows that fail,
        // which must not leave them in place.
        settings.SetBinding(BIND_ACTION, 999);
        settings.SetMusicVolume(5);
        EXPECT_EQ(Load(settings, test.file), test.loaded) << test.what;
        EXPECT_EQ(settings.Bindings(), test.bindings) << test.what;
        EXPECT_EQ(settings.GetSoundVolume(), test.sound) << test.what;
        EXPECT_EQ(settings.GetMusicVolume(), test.music) << test.what;

        // Every action has a key again once the defaults fill the gaps.
        ScriptedInput input;
        settings.FillDefaultBindings(input);
        for (int action = 0; action < BindActionCount; ++action)
        {
            // What the file gave wins over the default. After "pairs cut short" actions 0 and 1
            // keep 1030 and 1031, while 2 and 3 get 1200 and 1029.
            auto kept = test.bindings.find(action);
            int binding = kept != test.bindings.end() ? kept->second : DefaultBindings.at(action);
            EXPECT_EQ(settings.GetBinding(action), binding) << test.what << " action " << action;
        }
    }
}

TEST_F(SettingsFileTest, MissingFileLeavesTheDefaults)
{
    CAppSettings settings;
    // Set beforehand to show that a missing file resets the settings and does not just leave them
    // untouched.
    settings.SetBinding(BIND_LEFT, 5);
    EXPECT_EQ(ReadSettingsFile(File().string(), settings), SettingsFileState::Missing);
    EXPECT_TRUE(settings.Bindings().empty());
    EXPECT_EQ(settings.GetMusicVolume(), 80);

    // A file of no bytes is reported as Missing too, not as damaged.
    WriteFile(File(), {});
    EXPECT_EQ(ReadSettingsFile(File().string(), settings), SettingsFileState::Missing);
}

TEST_F(SettingsFileTest, FileThatCannotBeOpenedIsReportedAsUnreadable)
{
    // A link to itself exists but no one can open it, root included.
    fs::create_symlink("settings.dat", File());
    // Created before the read, so that the warning is logged while the capture is there.
    LogCapture log;
    CAppSettings settings;
    EXPECT_EQ(ReadSettingsFile(File().string(), settings), SettingsFileState::Unreadable);
    EXPECT_TRUE(log.Contains("[Warning]" + File().string() +
                             " cannot be opened; it will not be overwritten at exit"));
}

TEST_F(SettingsFileTest, WritingReplacesTheFileWholeAndLeavesNothingBeside)
{
    // Longer than the 50 bytes that are written, so a tail of the old content would show in the
    // comparison.
    WriteFile(File(), Bytes(200, 0xAB));
    ScriptedInput input;
    CAppSettings settings;
    settings.FillDefaultBindings(input);
    ASSERT_TRUE(WriteSettingsFile(File().string(), settings));
    EXPECT_EQ(ReadFile(File()), Save(settings));
    // The one entry is settings.dat itself; the settings.dat.new used while writing must be gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);

    CAppSettings read;
    EXPECT_EQ(ReadSettingsFile(File().string(), read), SettingsFileState::Read);
    EXPECT_EQ(read.Bindings(), DefaultBindings);
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile)
{
    // A folder where the new file should be put in place: the rename fails.
    fs::create_directories(File());
    // Something inside keeps the folder from being replaced, and from being removed by a plain
    // delete to make room.
    fs::create_directories(File() / "inside");
    LogCapture log;
    CAppSettings settings;
    EXPECT_FALSE(WriteSettingsFile(File().string(), settings));
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
    // The new file was written before the rename failed, and has to be cleared away again.
    EXPECT_FALSE(fs::exists(m_folder / "settings.dat.new"));
    EXPECT_FALSE(log.Lines().empty());

    // An earlier failure than the one above: with no folder to hold it, the new file cannot even
    // be created.
    EXPECT_FALSE(WriteSettingsFile((m_folder / "missing" / "settings.dat").string(), settings));
}

TEST_F(SettingsFileTest, TheWindowModeFileHoldsOneLineAndAnythingElseIsDamaged)
{
    // Goes through std::string so that a zero byte inside the text is kept. The row with one gives
    // the length 12: eleven characters and the zero, which a plain C string would drop.
    auto text = [](const std::string& content) { return Bytes(content.begin(), content.end()); };
    const struct
    {
        Bytes file;
        // White space after the mode is accepted, be it a blank, a carriage return or empty lines.
        // A blank in front, a capital letter or a second setting makes the file Damaged.
        WindowModeFileState state;
    } cases[] = {
        {text("mode=window\n"), WindowModeFileState::Window},
        {text("mode=fullscreen\n"), WindowModeFileState::Fullscreen},
        // As an editor may leave it.
        {text("mode=fullscreen"), WindowModeFileState::Fullscreen},
        {text("mode=window \r\n\n"), WindowModeFileState::Window},
        {text(""), WindowModeFileState::Damaged},
        {text("\n"), WindowModeFileState::Damaged},
        {text("mode=Window\n"), WindowModeFileState::Damaged},
        {text(" mode=window\n"), WindowModeFileState::Damaged},
        {text("mode=window\nmode=fullscreen\n"), WindowModeFileState::Damaged},
        {Chunk({4, 0, 1203}), WindowModeFileState::Damaged},
        {text(std::string("mode=window\0", 12)), WindowModeFileState::Damaged},
        // A long file is not read past its start, and is not ours.
        {text("mode=window" + std::string(100000, ' ')), WindowModeFileState::Damaged},
    };
    const fs::path file = m_folder / "display.cfg";
    for (const auto& test : cases)
    {
        WriteFile(file, test.file);
        // A new capture for each row, so that a warning from an earlier row is not counted again.
        LogCapture log;
        EXPECT_EQ(ReadWindowModeFile(file.string()), test.state) << test.file.size();
        // Something is logged for the damaged rows and nothing for the good ones.
        EXPECT_EQ(log.Lines().empty(), test.state != WindowModeFileState::Damaged)
            << test.file.size();
    }
    // The file has to go before the link can take its name; in between, the path is truly missing.
    // The link then points to itself, so it exists but cannot be opened.
    fs::remove(file);
    EXPECT_EQ(ReadWindowModeFile(file.string()), WindowModeFileState::Missing);
    fs::create_symlink("display.cfg", file);
    EXPECT_EQ(ReadWindowModeFile(file.string()), WindowModeFileState::Unreadable);
}

TEST_F(SettingsFileTest, TheWindowModeIsWrittenAsItsLineAndReadBack)
{
    const fs::path file = m_folder / "display.cfg";
    // Longer than either line, so bytes left over from the old file would show.
    WriteFile(file, Bytes(300, 0xAB));
    // Full screen comes first so that the second write, 12 bytes, replaces a longer line of 16.
    for (bool fullscreen : {true, false})
    {
        ASSERT_TRUE(WriteWindowModeFile(file.string(), fullscreen));
        const Bytes line = ReadFile(file);
        EXPECT_EQ(std::string(line.begin(), line.end()),
                  fullscreen ? "mode=fullscreen\n" : "mode=window\n");
        EXPECT_EQ(ReadWindowModeFile(file.string()),
                  fullscreen ? WindowModeFileState::Fullscreen : WindowModeFileState::Window);
    }
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
    LogCapture log;
    // The folder is not made on the way. The warning names display.cfg.new, since that is the file
    // opened first.
    EXPECT_FALSE(WriteWindowModeFile((m_folder / "missing" / "display.cfg").string(), true));
    EXPECT_TRUE(log.Contains("[Warning]The window mode could not be saved: " +
                             (m_folder / "missing" / "display.cfg.new").string() +
                             " cannot be created"));
}
