#include "tests/support/WinePrefix.h"

#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* Wineserver = "/usr/bin/wineserver";
constexpr const char* Pulseaudio = "/usr/bin/pulseaudio";
constexpr const char* Parec = "/usr/bin/parec";
constexpr const char* NullSinkName = "korvex_null";

// A new prefix takes about ten seconds on an idle machine.
constexpr auto BootDeadline = std::chrono::seconds(180);
// The server stays this long after its last program: enough between two
// starts of a test, and a crashed test leaves it behind for no longer.
constexpr const char* ServerPersistence = "-p60";

std::string Missing(std::initializer_list<const char*> programs)
{
    std::string missing;
    for (const char* program : programs)
        if (access(program, X_OK) != 0)
            missing += std::string(missing.empty() ? "" : ", ") + program;
    return missing;
}

std::string Described(const char* what, const ProgramResult& result)
{
    return std::string(what) +
           (result.exitCode ? " ended with " + std::to_string(*result.exitCode)
                            : std::string(" did not end")) +
           ":\n" + result.output;
}
} // namespace

std::string WindowsPath(const std::string& path)
{
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string WinePrefix::MissingPrograms()
{
    return Missing({Wine, Wineserver});
}

WinePrefix::WinePrefix(std::string folder, std::string display)
    : m_folder(std::move(folder)), m_display(std::move(display))
{
    const std::vector<std::string> environment = Environment();
    const ProgramResult boot = RunProgram({Wine, "wineboot", "-i"}, environment, BootDeadline);
    if (boot.exitCode != 0)
    {
        m_problem = Described("wineboot -i", boot);
        return;
    }
    // wineboot's server ends once its services have; ours then stays.
    RunProgram({Wineserver, "-w"}, environment, BootDeadline);
    const ProgramResult server = RunProgram({Wineserver, ServerPersistence}, environment);
    if (server.exitCode != 0)
    {
        m_problem = Described("wineserver", server);
        return;
    }
    // The first program starts wine's services, which keep the standard
    // handles they were started with as long as the server lives: started
    // so, they hold no test's output file.
    ChildProcess first;
    if (!first.Start({{Wine, "cmd", "/c", "exit"}, environment, "", "", true}) ||
        first.WaitForExit(BootDeadline) != 0)
        m_problem = "wine cmd /c exit did not run";
}

WinePrefix::~WinePrefix()
{
    // Every program of the prefix and its server.
    RunProgram({Wineserver, "-k"}, Environment(), std::chrono::seconds(30));
}

std::vector<std::string> WinePrefix::Environment() const
{
    return {"WINEPREFIX=" + m_folder, "DISPLAY=" + m_display, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

std::string WinePrefix::AppDataFolder() const
{
    // The prefix's user is named after the machine's: the one that is not
    // the shared "Public".
    std::error_code error;
    for (const auto& user : fs::directory_iterator(fs::path(m_folder) / "drive_c/users", error))
        if (user.path().filename() != "Public")
            return (user.path() / "AppData/Roaming").string();
    return {};
}

std::string PulseNullSink::MissingPrograms()
{
    return Missing({Pulseaudio, Parec});
}

PulseNullSink::PulseNullSink()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr ? temporary : "/tmp") + "/korvex-pulse-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    m_folder = pattern;
    // Its own home and runtime folder: nothing of a desktop's sound server is
    // read or touched.
    const std::vector<std::string> environment = {"HOME=" + m_folder,
                                                  "XDG_RUNTIME_DIR=" + m_folder};
    if (!m_server.Start(
            {{Pulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1",
              "--load=module-null-sink sink_name=" + std::string(NullSinkName),
              "--load=module-native-protocol-unix socket=" + m_folder + "/socket auth-anonymous=1"},
             environment,
             "",
             m_folder + "/log"}))
        return;
    const fs::path socket = fs::path(m_folder) / "socket";
    m_running = WaitUntil([&] { return fs::exists(socket) || !m_server.IsRunning(); },
                          std::chrono::seconds(30)) &&
                m_server.IsRunning();
}

PulseNullSink::~PulseNullSink()
{
    m_server.Stop();
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

std::string PulseNullSink::Problem() const
{
    return "pulseaudio did not start:\n" + ReadFileText(m_folder + "/log");
}

int PulseNullSink::LoudestSample(std::chrono::milliseconds time)
{
    const std::string recording = m_folder + "/recording.raw";
    ChildProcess recorder;
    if (!recorder.Start(
            {{Parec, "--server=" + Server(), "--device=" + std::string(NullSinkName) + ".monitor",
              "--raw", "--format=s16le", "--channels=2", "--rate=44100"},
             {"HOME=" + m_folder, "XDG_RUNTIME_DIR=" + m_folder},
             "",
             recording}))
        return -1;
    // 44100 frames of two 16-bit samples a second.
    const auto wanted = static_cast<std::uintmax_t>(time.count()) * 44100 * 4 / 1000;
    WaitUntil(
        [&]
        {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(recording, error);
            return (!error && size >= wanted) || !recorder.IsRunning();
        },
        time + std::chrono::seconds(20));
    recorder.Stop();
    const Bytes bytes = ReadFileBytes(recording);
    if (bytes.size() < 4)
        return -1;
    int loudest = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
    {
        const auto sample = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}
