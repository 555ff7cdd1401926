#include "tests/e2e/XKeys.h"

#include <thread>

namespace
{
constexpr const char* Xdotool = XKeys::Program;
constexpr const char* KeyGapMs = "250";
// How long one xdotool command may take while the window is being found.
constexpr auto Step = std::chrono::seconds(10);
} // namespace

bool XKeys::Run(std::vector<std::string> arguments, Deadline deadline)
{
    arguments.insert(arguments.begin(), Xdotool);
    return RunProgram(arguments, {"DISPLAY=" + m_display}, deadline).exitCode == 0;
}

bool XKeys::Focus(const std::string& title, Deadline deadline)
{
    // The window may be found before it can take the focus (a slow start):
    // try again until the deadline.
    const std::vector<std::string> search = {Xdotool, "search", "--onlyvisible", "--name",
                                             "^" + title + "$"};
    const std::vector<std::string> environment = {"DISPLAY=" + m_display};
    return WaitUntil(
        [&]
        {
            const ProgramResult found = RunProgram(search, environment, Step);
            const std::string window = found.output.substr(0, found.output.find('\n'));
            if (found.exitCode != 0 || window.empty())
                return false;
            RunProgram({Xdotool, "windowfocus", "--sync", window}, environment, Step);
            const ProgramResult focus = RunProgram({Xdotool, "getwindowfocus"}, environment, Step);
            return focus.output.substr(0, focus.output.find('\n')) == window;
        },
        deadline);
}

bool XKeys::Press(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments = {"key", "--delay", KeyGapMs};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    // xdotool waits the gap after the last key too, so the next command's
    // first key is as far from it as the keys among themselves.
    return Run(arguments);
}

bool XKeys::Hold(const std::string& key, std::chrono::milliseconds time)
{
    if (!Run({"keydown", key}))
        return false;
    std::this_thread::sleep_for(time);
    return Run({"keyup", key});
}

bool XKeys::Type(const std::string& text)
{
    return Run({"type", "--delay", KeyGapMs, text});
}
