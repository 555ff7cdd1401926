#pragma once
// The real program with its real plug-ins, started headless under one fault
// and ended as a player or the system ends it, and what the fault tests
// check afterwards: what the program said and what became of settings.dat.
//
// Every run has its own data and runtime folders (GameRun) and a program
// folder of its own made from the build's, so that a test can put a damaged
// file in place of a real one without touching the build.

#include "tests/support/GameRun.h"

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr Deadline StartDeadline = std::chrono::seconds(90);
inline constexpr Deadline ExitDeadline = std::chrono::seconds(60);

// SDL's dummy video driver and no X server or compositor to find, and the
// environment changes given.
std::vector<std::string> Headless(const std::vector<std::string>& more = {});

class FaultRun
{
public:
    FaultRun() = default;

    GameRun& Run() { return m_run; }
    std::string File(const std::string& name) const { return m_run.File(name); }

    // Makes the run's program folder: the build's, with each name of
    // replacements (a plug-in, a subfolder, the asset project) taken from
    // the path given. False when it could not be made.
    bool MakeProgramFolder(const std::map<std::string, std::string>& replacements = {});
    // A copy of an entry of the build's program folder (a subfolder such
    // as "images", or a file) that the test may damage; pass it to
    // MakeProgramFolder. Empty when it could not be made.
    std::string CopyOfProgramEntry(const std::string& name) const;

    bool Start(const std::vector<std::string>& environment,
               const std::vector<std::string>& arguments = {});
    // Waits until the output holds every text, false when the deadline
    // passes or the program ends first.
    bool WaitForOutput(const std::vector<std::string>& texts, Deadline deadline = StartDeadline);
    // Sends the signal and waits for the end: the exit code, none when the
    // program did not end within the deadline.
    std::optional<int> StopWith(int signal);
    std::optional<int> WaitForExit() { return m_run.WaitForExit(ExitDeadline); }
    std::string Output() const { return m_run.Output(); }

private:
    GameRun m_run;
    std::string m_folder;
};

// Every run writes some of its log lines while loading the plug-ins, after
// the program listens for SIGTERM and SIGINT; "gfxd3d" is in one of them
// whether that plug-in loads or not. A signal sent before could end the
// program before it had a chance to end cleanly.
inline constexpr const char* ListeningMark = "gfxd3d";

// A key script for the scripted input plug-in (tests/e2e/keyscript): from
// the menu into the first day, a few seconds of it, then "in the day" in
// the log; the day goes on after it.
inline constexpr const char* IntoADayKeys = R"(
wait 10
press Return
wait 3s
hold 1s Right
say in the day
)";

inline constexpr const char* Xdotool = "/usr/bin/xdotool";

inline constexpr Deadline WindowDeadline = std::chrono::seconds(30);

// The game's window once it is on the screen of the display; empty when it
// is not within WindowDeadline.
std::string FindShownGameWindow(const std::string& display);

// The volumes of the player's settings.dat: no default has them, so that a
// file of defaults is told apart.
inline constexpr int PlayerSoundVolume = 64;
inline constexpr int PlayerMusicVolume = 33;

// settings.dat as the game writes it, made by the game's own code.
Bytes SettingsBytes(int soundVolume, int musicVolume);
// The settings in the file the way the game writes it. False when the bytes
// are not one whole chunk that the game writes again byte for byte.
struct ReadBack
{
    bool whole = false;
    int soundVolume = -1;
    int musicVolume = -1;
};
ReadBack ReadBackSettings(const Bytes& bytes);

// The file's inode number, 0 when there is none: the game writes
// settings.dat anew beside the old one and renames it over it, so a
// different number tells a new file from the old one.
ino_t FileIdOf(const std::string& path);

// A player's settings.dat put into the run's save folder before the start.
Bytes PutPlayerSettings(FaultRun& run);

// A file system of the test's own mounted at a folder: a small tmpfs, which
// only root may mount (tests skip elsewhere). Unmounted when the test ends,
// whatever happened.
class SmallDisk
{
public:
    // size as mount takes it: "16k", "2m".
    SmallDisk(const std::string& where, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when mounted.
    const std::string& Problem() const { return m_problem; }
    // Fills what is left with a file until the disk says it is full.
    bool Fill() const;
    bool MakeReadOnly() const;

private:
    std::string m_where;
    std::string m_problem;
};
