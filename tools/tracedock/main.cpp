// tracedock: the log viewer. Opens the "TraceDock V2" window that the
// engine's LogMessage, LogWarning and LogError send their lines to, and prints
// every line it receives on stdout.

#include "platform/Console.h"
#include "platform/Window.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The window is found by this title, both by the programs that send lines and by main's check for
// a running viewer, so it must match what the senders look for.
constexpr const char* ViewerTitle = "TraceDock V2";
constexpr const char* ViewerClass = "TraceDockViewer";

const char* const Usage =
    "Usage: tracedock [--raw FILE] [--color=auto|always|never]\n"
    "Shows the log lines of Korvex programs of this user as they arrive.\n"
    "\n"
    "  --raw FILE     also append every message exactly as it arrived to FILE:\n"
    "                 a line \"<cbData> <dwData>\" and then the cbData bytes\n"
    "  --color=WHEN   colour warnings and errors: auto (when stdout is a\n"
    "                 terminal, the default), always or never; without colour\n"
    "                 each line starts with \"W \", \"E \" or two spaces\n"
    "  --help         show this text\n"
    "\n"
    "Ctrl+C ends it. Only one viewer can run at a time.\n";

// The values index the colours and markers tables in PrintLine, so their order must match.
enum class Kind
{
    Plain,
    Warning,
    Error
};

struct Options
{
    // Points into argv, which lasts as long as main.
    const char* rawPath = nullptr;
    bool colour = false;
};

Options g_options;
std::FILE* g_raw = nullptr;
// Read by the Ctrl+C handler, which on Windows runs on a thread of its own.
std::atomic<HWND> g_window{nullptr};

// Errors are looked for first, so a text with both tags counts as an error.
Kind KindOf(const std::string& text)
{
    // The tag may follow a prefix the program put in front of its lines.
    if (text.find("[Error]") != std::string::npos)
        return Kind::Error;
    if (text.find("[Warning]") != std::string::npos)
        return Kind::Warning;
    return Kind::Plain;
}

// Log text is Latin-1; terminals and files today expect UTF-8. Control
// characters could move the cursor or fake lines, so they become '?'.
void AppendReadable(std::string& out, unsigned char c)
{
    if (c >= 0x80)
    {
        // The top two bits go into the first byte and the low six into the second: 0xE9 becomes
        // 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if ((c < 0x20 && c != '\t') || c == 0x7F)
        out += '?';
    else
        out += static_cast<char>(c);
}

// Without colour, "[Warning] a", a line feed, "b" and a line feed print as "W [Warning] a" and "W
// b". The kind is found once for the whole message, so the second line is marked although it has
// no tag.
void PrintLine(const char* data, std::size_t size)
{
    // The text ends at its zero byte; one line feed ends the line.
    std::string text(data, strnlen(data, size));
    // Only one line feed is dropped; a second one at the end prints an empty line.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();

    Kind kind = KindOf(text);
    static const char* const colours[] = {"", "\x1b[33m", "\x1b[1;31m"};
    static const char* const markers[] = {"  ", "W ", "E "};
    const char* lead =
        g_options.colour ? colours[static_cast<int>(kind)] : markers[static_cast<int>(kind)];
    // The colour is reset before the line feed, so it does not run on into the next line.
    const char* tail = g_options.colour && kind != Kind::Plain ? "\x1b[0m\n" : "\n";

    // A line with line feeds inside prints as several lines of the same kind.
    std::string out = lead;
    for (char c : text)
    {
        if (c == '\n')
        {
            out += tail;
            out += lead;
        }
        else
            AppendReadable(out, static_cast<unsigned char>(c));
    }
    out += tail;
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Flushed per message, so lines show up at once even when stdout is a pipe or a file.
    std::fflush(stdout);
}

// Nothing separates one record from the next: the header of the next message follows straight
// after the data bytes. A reader has to count cbData bytes, since the data may itself hold line
// feeds.
void WriteRaw(const COPYDATASTRUCT& data)
{
    if (g_raw == nullptr)
        return;
    std::fprintf(g_raw, "%lu %llu\n", static_cast<unsigned long>(data.cbData),
                 static_cast<unsigned long long>(data.dwData));
    if (data.cbData > 0)
        std::fwrite(data.lpData, 1, data.cbData, g_raw);
    std::fflush(g_raw);
}

LRESULT ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    if (message != WM_COPYDATA || lParam == 0)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    WriteRaw(data);
    PrintLine(data.cbData > 0 ? static_cast<const char*>(data.lpData) : "", data.cbData);
    return TRUE;
}

// Closes the window, whose end ends the loop. A posted message, since on
// Windows this runs on a thread of its own, whose quit message the loop
// would never see; before there is a window the default (the end) stands.
BOOL OnCtrl(DWORD)
{
    HWND window = g_window.load();
    return window != nullptr && PostMessageA(window, WM_CLOSE, 0, 0) ? TRUE : FALSE;
}

// Returns -1 to go on, else the exit code.
int ParseArguments(int argc, char** argv)
{
    // Kept as text until all arguments are read, so the last --color wins and only that one is
    // checked.
    const char* colour = "auto";
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        {
            std::fputs(Usage, stdout);
            return 0;
        }
        // A --raw at the end with no file after it falls through to the unknown argument error, as
        // does "--raw=" with nothing behind it.
        if (std::strcmp(arg, "--raw") == 0 && i + 1 < argc)
            g_options.rawPath = argv[++i];
        else if (std::strncmp(arg, "--raw=", 6) == 0 && arg[6] != '\0')
            g_options.rawPath = arg + 6;
        else if (std::strncmp(arg, "--color=", 8) == 0)
            colour = arg + 8;
        else
        {
            std::fprintf(stderr, "tracedock: unknown argument '%s'\n%s", arg, Usage);
            return 2;
        }
    }
    if (std::strcmp(colour, "always") == 0)
        g_options.colour = true;
    else if (std::strcmp(colour, "never") == 0)
        g_options.colour = false;
    else if (std::strcmp(colour, "auto") == 0)
        g_options.colour = IsTerminal(stdout);
    else
    {
        std::fprintf(stderr, "tracedock: --color wants auto, always or never, not '%s'\n", colour);
        return 2;
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    int exitCode = ParseArguments(argc, argv);
    if (exitCode >= 0)
        return exitCode;

    if (FindWindowA(nullptr, ViewerTitle) != nullptr)
    {
        std::fprintf(stderr, "tracedock: a viewer is already running\n");
        return 1;
    }
    if (g_options.rawPath != nullptr)
    {
        g_raw = std::fopen(g_options.rawPath, "ab");
        if (g_raw == nullptr)
        {
            std::fprintf(stderr, "tracedock: cannot open '%s' for writing\n", g_options.rawPath);
            return 1;
        }
    }

    // Before the window exists: whoever finds it may already ask us to end
    // (until the window is known, a request ends the process at once).
    SetConsoleCtrlHandler(&OnCtrl, TRUE);
    WNDCLASSA cls{};
    cls.lpfnWndProc = &ViewerProc;
    cls.lpszClassName = ViewerClass;
    HWND window = RegisterClassA(&cls) != 0
                      ? CreateWindowExA(0, ViewerClass, ViewerTitle, WS_OVERLAPPED, 0, 0, 0, 0,
                                        nullptr, nullptr, nullptr, nullptr)
                      : nullptr;
    if (window == nullptr || !IsWindowShared(window))
    {
        std::fprintf(stderr, "tracedock: cannot open the viewer window for other processes\n");
        if (window != nullptr)
            DestroyWindow(window);
        return 1;
    }
    g_window = window;
    std::fprintf(stderr, "tracedock: waiting for log lines (Ctrl+C ends)\n");

    MSG msg{};
    BOOL result = 0;
    while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    g_window = nullptr;
    if (IsWindow(window))
        DestroyWindow(window);
    if (g_raw != nullptr)
        std::fclose(g_raw);
    return result < 0 ? 1 : static_cast<int>(msg.wParam);
}
