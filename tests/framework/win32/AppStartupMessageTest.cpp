// A program of the window subsystem that cannot start says why in a message
// box: started from Explorer it has no stderr, where the reason goes
// otherwise (ReportToUser, platform/Console.h). The framework's test program
// built so (testappw.exe) starts in a folder without any plug-in.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The texts of a window's children: a message box's message is one of them.
std::string ChildTexts(HWND window)
{
    std::string texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) -> BOOL
        {
            char text[1024] = {};
            GetWindowTextA(child, text, sizeof text);
            *reinterpret_cast<std::string*>(into) += std::string(text) + "\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

TEST(AppStartupMessage, WithoutStderrTheReasonComesInAMessageBox)
{
    TempFolder folder;
    const fs::path source = KORVEX_PLUGIN_PROGRAM_DIR;
    for (const char* file : {"testappw.exe", KORVEX_ENGINE_FILE})
        fs::copy_file(source / file, folder.Path() / file);

    ChildOptions options;
    options.arguments = {(folder.Path() / "testappw.exe").string()};
    options.workingFolder = folder.Path().string();
    options.noStandardHandles = true;
    ChildProcess program;
    ASSERT_TRUE(program.Start(options));

    // The dialog class of message boxes, titled with the window's title.
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = FindWindowA("#32770", "Korvex Test")) != nullptr; },
                          std::chrono::seconds(30)));
    EXPECT_NE(ChildTexts(box).find("The game cannot start: no renderer plug-in could be loaded "
                                   "from the program folder"),
              std::string::npos)
        << ChildTexts(box);
    // It waits for OK, then the program ends.
    EXPECT_TRUE(program.IsRunning());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.WaitForExit(std::chrono::seconds(30)).has_value());
}
} // namespace
