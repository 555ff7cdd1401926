/*
 * Gives the fault tests a program folder with replaced entries, a headless run of the game in it,
 * and ways to wait for its output and end it. Replacements and the player's settings must be in
 * place before Start. Settings bytes are made and checked with the game's own CAppSettings, so
 * tests can compare files byte for byte. SmallDisk adds a mounted disk that can be filled or made
 * read-only.
 */
#include "tests/faults/FaultRun.h"

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "game/AppSettings.h"

#include "platform/KeyCodes.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// The keys the game binds by default, as the input plug-in codes them.
// clang-format off
const std::map<int, int> PlayerBindings = {
    {BIND_LEFT, DIK_LEFT}, {BIND_RIGHT, DIK_RIGHT}, {BIND_JUMP, DIK_UP}, {BIND_ACTION, DIK_LCONTROL}};
// clang-format on

Bytes SavedBytes(const CAppSettings& settings)
{
    ByteBuffer data;
    {
        // The inner block ends the stream before data is read, so whatever it still does on
        // closing is included.
        CMemoryStream stream(data, OPEN_WRITE);
        settings.SaveSettings(stream);
    }
    return BytesOf(data);
}
} // namespace

std::vector<std::string> Headless(const std::vector<std::string>& more)
{
    std::vector<std::string> environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"};
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

bool FaultRun::MakeProgramFolder(const std::map<std::string, std::string>& replacements)
{
    // Set even when making the folder fails, so callers must check the result: Start makes a
    // folder only while this path is empty.
    m_folder = m_run.File("program");
    return ::MakeProgramFolder(KORVEX_PROGRAM_DIR, "ambrel", m_folder, replacements);
}

std::string FaultRun::CopyOfProgramEntry(const std::string& name) const
{
    const std::string copy = m_run.File("own-" + name);
    std::error_code error;
    fs::copy(fs::path(KORVEX_PROGRAM_DIR) / name, copy, fs::copy_options::recursive, error);
    return error ? std::string() : copy;
}

bool FaultRun::Start(const std::vector<std::string>& environment,
                     const std::vector<std::string>& arguments)
{
    if (m_folder.empty() && !MakeProgramFolder())
        return false;
    return m_run.Start({m_folder + "/ambrel", arguments, {}, environment, ""});
}

bool FaultRun::WaitForOutput(const std::vector<std::string>& texts, Deadline deadline)
{
    // A missing text keeps the wait going only while the program runs. If it has ended, the wait
    // stops and the last IsRunning gives false, even when every text was there.
    return WaitUntil(
               [&]
               {
                   const std::string output = m_run.Output();
                   for (const std::string& text : texts)
                       if (output.find(text) == std::string::npos)
                           return !m_run.IsRunning();
                   return true;
               },
               deadline) &&
           m_run.IsRunning();
}

std::optional<int> FaultRun::StopWith(int signal)
{
    // A program that already ended gets no signal; its own exit code comes back, so an early crash
    // still shows.
    if (!m_run.IsRunning())
        return m_run.WaitForExit(ExitDeadline);
    // The process is ours and still running, so its id is still its own.
    ::kill(m_run.Pid(), signal);
    return m_run.WaitForExit(ExitDeadline);
}

std::string FindShownGameWindow(const std::string& display)
{
    std::string window;
    WaitUntil(
        [&]
        {
            const ProgramResult found = RunProgram(
                {Xdotool, "search", "--onlyvisible", "--name", "^Ambrel$"}, {"DISPLAY=" + display});
            // Takes the first of several ids: "12\n34\n" gives "12". Empty output stays empty, so
            // the search is repeated until the deadline.
            window = found.output.substr(0, found.output.find('\n'));
            return !window.empty();
        },
        WindowDeadline);
    return window;
}

Bytes SettingsBytes(int soundVolume, int musicVolume)
{
    CAppSettings settings;
    for (const auto& [action, code] : PlayerBindings)
        settings.SetBinding(action, code);
    settings.SetSoundVolume(soundVolume);
    settings.SetMusicVolume(musicVolume);
    return SavedBytes(settings);
}

ReadBack ReadBackSettings(const Bytes& bytes)
{
    CAppSettings settings;
    CMemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()), OPEN_READ);
    ReadBack result;
    // Saving again and comparing also catches bytes that LoadSettings accepts but the game would
    // not write. The volumes below are filled in either way, so look at whole first.
    result.whole = !bytes.empty() && settings.LoadSettings(stream) && SavedBytes(settings) == bytes;
    result.soundVolume = settings.GetSoundVolume();
    result.musicVolume = settings.GetMusicVolume();
    return result;
}

Bytes PutPlayerSettings(FaultRun& run)
{
    const Bytes bytes = SettingsBytes(PlayerSoundVolume, PlayerMusicVolume);
    fs::create_directories(run.Run().SaveFolder());
    WriteFileBytes(run.Run().SettingsFile(), bytes);
    return bytes;
}

ino_t FileIdOf(const std::string& path)
{
    struct stat status;
    // 0 also differs from an earlier number, so a changed number alone does not prove a new file;
    // the tests compare the bytes too.
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

SmallDisk::SmallDisk(const std::string& where, const std::string& size) : m_where(where)
{
    fs::create_directories(where);
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("faults", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
        m_problem = std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // Unmounts only what the constructor mounted. MNT_DETACH works even while files on the disk
    // are still open.
    if (m_problem.empty())
        ::umount2(m_where.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() const
{
    std::ofstream filler(m_where + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    // Flushing each 1024-byte block makes a full disk show at once instead of staying in the
    // stream's buffer. The limit of 1024 * 1024 blocks stops at 1 GiB; reaching it without an
    // error returns false.
    for (int i = 0; i < 1024 * 1024 && filler.write(block.data(), block.size()); ++i)
        filler.flush();
    return !filler;
}

bool SmallDisk::MakeReadOnly() const
{
    // MS_REMOUNT changes the existing mount, so the files on it stay; the kernel refuses while one
    // is open for writing.
    return ::mount("faults", m_where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
