/*
 * Runs the game and its log viewer as child processes in a private set of folders and reads back
 * what they wrote. GameRun creates the data and runtime folders first and hands them to each start
 * through XDG variables; LogViewerProcess takes the same runtime folder, so both see the same
 * published windows. The viewer writes raw messages to a file, which ReadLogViewerMessages splits
 * into texts. MakeProgramFolder works apart from these: it fills a folder with links to a build,
 * with chosen files replaced.
 */
#include "tests/support/GameRun.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The save folder the game names, below the data home.
constexpr const char* SaveFolderName = "Ozmi Games/Ambrel";
// The log viewer's window, as the platform publishes it in the runtime folder.
constexpr const char* ViewerSocketMark = "TraceDock";

// shot1.tga, shot2.tga, ...: what a player took in the build's folder is no
// part of the program, and a link to it would take a test's first number.
bool IsScreenshotName(const std::string& name)
{
    // The size check asks for at least one character between "shot" and ".tga", and the last line
    // wants the first non-digit to be that final dot. For "shot12.tga", 10 characters long, both
    // sides are 6.
    return name.size() > 8 && name.compare(0, 4, "shot") == 0 &&
           name.compare(name.size() - 4, 4, ".tga") == 0 &&
           name.find_first_not_of("0123456789", 4) == name.size() - 4;
}
} // namespace

GameRun::GameRun()
{
    fs::create_directories(DataHome());
    // The platform shares windows only through a folder private to the user.
    fs::create_directories(RuntimeFolder());
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
}

std::string GameRun::SaveFolder() const
{
    return DataHome() + "/" + SaveFolderName;
}

bool GameRun::Start(const GameStart& start)
{
    ChildOptions options;
    // The prefix comes before the program, so when it is not empty its first entry is what gets
    // started, with the program as an argument.
    options.arguments = start.prefix;
    options.arguments.push_back(start.program);
    options.arguments.insert(options.arguments.end(), start.arguments.begin(),
                             start.arguments.end());
    options.environment = {"XDG_DATA_HOME=" + DataHome(), "XDG_RUNTIME_DIR=" + RuntimeFolder(),
                           "KORVEX_LOG_STDERR=1", "SDL_AUDIODRIVER=disk",
                           "SDL_DISKAUDIOFILE=/dev/null"};
    options.environment.insert(options.environment.end(), start.environment.begin(),
                               start.environment.end());
    options.workingFolder = start.workingFolder;
    // The counter goes up before the start, so each run has a file of its own and Output, using
    // the same counter, reads the latest one. The child opens its file for appending, so a shared
    // name would mix the runs.
    options.outputFile = m_home.File("output-" + std::to_string(++m_starts) + ".txt");
    return m_process.Start(options);
}

std::string GameRun::Output() const
{
    return ReadFileText(m_home.File("output-" + std::to_string(m_starts) + ".txt"));
}

// Reads the whole file again at each check and does not look at whether the game still runs.
bool GameRun::WaitForOutput(const std::string& text, Deadline deadline)
{
    return WaitUntil([&] { return Output().find(text) != std::string::npos; }, deadline);
}

LogViewerProcess::LogViewerProcess(const std::string& tracedock, const GameRun& run)
    : m_tracedock(tracedock), m_runtime(run.RuntimeFolder()), m_rawFile(run.File("viewer-raw.bin")),
      m_outputFile(run.File("viewer-output.txt"))
{
}

bool LogViewerProcess::Start(Deadline deadline)
{
    if (!m_process.Start({{m_tracedock, "--raw", m_rawFile, "--color=never"},
                          {"XDG_RUNTIME_DIR=" + m_runtime},
                          "",
                          m_outputFile}))
        return false;
    const fs::path windows = fs::path(m_runtime) / "korvex";
    return WaitUntil(
               [&]
               {
                   // The folder may not exist yet; with an error code the iterator is then simply
                   // empty and the wait goes on.
                   std::error_code error;
                   for (const auto& entry : fs::directory_iterator(windows, error))
                       if (entry.path().filename().string().find(ViewerSocketMark) !=
                           std::string::npos)
                           return true;
                   // A viewer that has ended also stops the wait, so IsRunning is asked once more
                   // afterwards to tell that from success.
                   return !m_process.IsRunning();
               },
               deadline) &&
           m_process.IsRunning();
}

// Signals the viewer alone, unlike ChildProcess::Stop, which signals the whole group and turns to
// SIGKILL after a grace period.
std::optional<int> LogViewerProcess::Stop()
{
    // Never kill(-1, ...): a viewer that ended already has no process id.
    if (m_process.Pid() > 0)
        kill(m_process.Pid(), SIGTERM);
    return m_process.WaitForExit(std::chrono::seconds(10));
}

std::vector<std::string> LogViewerProcess::Messages() const
{
    return ReadLogViewerMessages(m_rawFile);
}

std::vector<std::string> ReadLogViewerMessages(const std::string& rawFile)
{
    // Each message: a line "<cbData> <dwData>", then cbData bytes, its zero
    // byte included.
    const std::string raw = ReadFileText(rawFile);
    std::vector<std::string> messages;
    std::size_t at = 0;
    // With "3 1\nhi\0" the line ends at 3, the size is 3 and the bytes start at 4; the message is
    // "hi" and the next header would start at 7. A message cut short at the end of the file is
    // left out, and those before it are kept.
    while (at < raw.size())
    {
        const std::size_t lineEnd = raw.find('\n', at);
        if (lineEnd == std::string::npos)
            break;
        const std::string header = raw.substr(at, lineEnd - at);
        char* end = nullptr;
        // strtoul stops at the space, so only the first number is used.
        const std::size_t size = std::strtoul(header.c_str(), &end, 10);
        const std::size_t start = lineEnd + 1;
        // start is at most raw.size(), so the subtraction cannot wrap, whereas start + size could
        // with a huge number.
        if (end == header.c_str() || size > raw.size() - start)
            break;
        std::string message = raw.substr(start, size);
        if (!message.empty() && message.back() == '\0')
            message.pop_back();
        messages.push_back(message);
        at = start + size;
    }
    return messages;
}

bool MakeProgramFolder(const std::string& build, const std::string& program,
                       const std::string& destination,
                       const std::map<std::string, std::string>& replacements)
{
    std::error_code error;
    fs::create_directories(destination, error);
    for (const auto& entry : fs::directory_iterator(build, error))
    {
        const std::string name = entry.path().filename().string();
        const fs::path target = fs::path(destination) / name;
        // Replaced names are skipped here because create_symlink fails on a name that exists; the
        // loop below links them.
        if (replacements.count(name) != 0 || IsScreenshotName(name))
            continue;
        // The program is no symbolic link because /proc/self/exe would then name the file in the
        // build folder.
        if (name == program)
        {
            // A hard link where the folders share a file system, else a copy.
            fs::create_hard_link(entry.path(), target, error);
            // A successful copy clears the error of the failed link, so the check below sees the
            // last attempt only.
            if (error)
                fs::copy_file(entry.path(), target, error);
        }
        else
        {
            // The link stores the path as given, and a relative one would be resolved from
            // destination, so build has to be absolute. The same holds for the paths in
            // replacements.
            fs::create_symlink(entry.path(), target, error);
        }
        if (error)
            return false;
    }
    for (const auto& [name, path] : replacements)
    {
        fs::create_symlink(path, fs::path(destination) / name, error);
        if (error)
            return false;
    }
    return !error;
}
