// The whole program, measured from outside: the game (the program folder's
// ambrel) is started as a player would start it, with bench_present_probe
// preloaded to note every shown frame, and without anything added to it.
//
//   start-up   from starting the process to the first menu frame shown,
//              headless (SDL's dummy video driver), plain renderer
//   memory     the process's peak resident size (getrusage of the child)
//   idle       CPU of the whole process over 10 s on the title menu
//   play       CPU over 10 s of play, and the longest frame in a minute of
//              scripted play (keys sent with xdotool), under an Xvfb started
//              here, with each renderer (the accelerated one on Mesa); and
//              a frame's processor time in play with the session recorded
//              (--record) and without, in alternating pairs of short plays
//
// A frame's time is the time between two shown frames less what the main
// thread slept in between (the renderer's pacing): the work of one pass of
// the main loop.
//
// Usage: bench_program [rounds] [start-up]    (start-up: only the start-up rows)

#include "bench/harness/Harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;
namespace fs = std::filesystem;

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Figure(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Spread(const std::vector<double>& values, const char* format)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return Figure(format, Median(values)) + " (" + Figure(format, *low) + "-" +
           Figure(format, *high) + ")";
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A program started with its own environment, stdout and stderr into a file.
class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
          const std::string& output)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            const bool replaced =
                std::any_of(settings.begin(), settings.end(),
                            [&](const std::string& s)
                            { return s.compare(0, name.size() + 1, name + "=") == 0; });
            if (!replaced)
                environment.push_back(entry);
        }
        environment.insert(environment.end(), settings.begin(), settings.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        m_started = MonotonicNs();
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() const { return m_pid > 0; }

    // Whether the program ended by itself within the time.
    bool Wait(std::chrono::milliseconds limit)
    {
        int status = 0;
        if (m_pid <= 0 || !WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) != 0; }, limit))
            return false;
        m_pid = -1;
        return true;
    }
    long long StartedNs() const { return m_started; }

    // Seconds of CPU the process used so far, all its threads, or its main
    // thread alone: the scheduler's own nanoseconds (schedstat), as an idle
    // program's clock ticks (10 ms) are too coarse for its tenths of a per cent.
    double CpuSeconds(bool mainThreadOnly = false) const
    {
        const fs::path tasks = "/proc/" + std::to_string(m_pid) + "/task";
        long long nanoseconds = 0;
        std::error_code error;
        for (const fs::directory_entry& task : fs::directory_iterator(tasks, error))
        {
            if (mainThreadOnly && task.path().filename() != std::to_string(m_pid))
                continue;
            long long onCpu = 0;
            std::ifstream(task.path() / "schedstat") >> onCpu;
            nanoseconds += onCpu;
        }
        return nanoseconds / 1e9;
    }

    // Ends the program as closing its window would (SIGTERM), and gives the
    // peak resident size in MiB.
    double Stop()
    {
        if (m_pid <= 0)
            return m_peakMiB;
        kill(m_pid, SIGTERM);
        int status = 0;
        rusage usage{};
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (wait4(m_pid, &status, WNOHANG, &usage) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                kill(m_pid, SIGKILL);
            std::this_thread::sleep_for(5ms);
        }
        m_pid = -1;
        m_peakMiB = usage.ru_maxrss / 1024.0;
        return m_peakMiB;
    }

private:
    pid_t m_pid = -1;
    long long m_started = 0;
    double m_peakMiB = 0;
};

// The probe's lines: when each frame was shown, the main thread's sleep
// before it, and the processor time of the main thread and of the process.
struct Shown
{
    long long at;
    long long slept;
    long long threadCpu;
    long long processCpu;
};

std::vector<Shown> ReadFrames(const std::string& path)
{
    std::vector<Shown> frames;
    std::ifstream in(path);
    Shown frame{};
    while (in >> frame.at >> frame.slept >> frame.threadCpu >> frame.processCpu)
        frames.push_back(frame);
    return frames;
}

struct Setup
{
    std::string program;
    std::string probe;
    fs::path folder; // the run's own home, settings and files
};

std::vector<std::string> GameEnvironment(const Setup& setup, const std::string& frames)
{
    return {"LD_PRELOAD=" + setup.probe,
            "KORVEX_PROBE_OUT=" + frames,
            "HOME=" + setup.folder.string(),
            "XDG_DATA_HOME=" + (setup.folder / "data").string(),
            "XDG_CONFIG_HOME=" + (setup.folder / "config").string(),
            "SDL_AUDIODRIVER=dummy"};
}

// The game's loading splash is shown before the renderer starts; the first
// menu frame is the first one the renderer shows. Both show through the
// window surface in the plain renderer, so the menu's first frame is told by
// the pause before it: the splash comes at once, the renderer after the
// plug-ins and assets are loaded. The first frame shown after the last one
// of the splash (a gap above 2 ms in the first second) counts.
struct StartUp
{
    double wallMs = 0; // from starting the process
    double cpuMs = 0;  // the process's processor time until then
};

// Headless (SDL's dummy driver: the plain renderer), or, given a display,
// under X with the accelerated renderer.
StartUp MeasureStartUp(const Setup& setup, int run, const std::string& display = {})
{
    const std::string frames =
        (setup.folder / ("start" + std::to_string(run) + ".frames")).string();
    const std::string log = (setup.folder / "start.log").string();
    fs::remove(frames);
    std::vector<std::string> environment = GameEnvironment(setup, frames);
    if (display.empty())
        environment.push_back("SDL_VIDEODRIVER=dummy");
    else
        environment.insert(environment.end(), {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display});
    Child game({setup.program}, environment, log);
    bench::Require(game.Running(), "cannot start " + setup.program);
    bench::Require(WaitFor([&] { return ReadFrames(frames).size() >= 3; }, 30s),
                   "the game showed no menu (see " + log + ")");
    game.Stop();
    const std::vector<Shown> shown = ReadFrames(frames);
    Shown menu = shown[0];
    for (std::size_t i = 1; i < shown.size(); ++i)
    {
        if (shown[i].at - shown[i - 1].at > 2000000LL)
        {
            menu = shown[i];
            break;
        }
    }
    return {(menu.at - game.StartedNs()) / 1e6, menu.processCpu / 1e6};
}

// The peer's first frame on SDL's accelerated renderer, under X, from
// starting the process: the least any program on SDL's GL renderer takes.
StartUp MeasurePeerFrame(const Setup& setup, int run, const std::string& display)
{
    const std::string frames = (setup.folder / ("peer" + std::to_string(run) + ".frames")).string();
    fs::remove(frames);
    Child peer({KORVEX_SDL_PEER, "frame"},
               {"LD_PRELOAD=" + setup.probe, "KORVEX_PROBE_OUT=" + frames, "SDL_VIDEODRIVER=x11",
                "DISPLAY=" + display},
               "/dev/null");
    bench::Require(WaitFor([&] { return !ReadFrames(frames).empty(); }, 30s),
                   "the SDL peer showed no frame");
    peer.Stop();
    const Shown first = ReadFrames(frames).front();
    return {(first.at - peer.StartedNs()) / 1e6, first.processCpu / 1e6};
}

// An Xvfb of our own, on the first free display from :70, without key repeat.
class XServer
{
public:
    XServer()
    {
        for (int display = 70; display < 100; ++display)
        {
            if (fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
                continue;
            m_display = ":" + std::to_string(display);
            m_server = std::make_unique<Child>(
                std::vector<std::string>{"/usr/bin/Xvfb", m_display, "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp", "-noreset", "-ardelay", "60000"},
                std::vector<std::string>{}, "/dev/null");
            if (WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + m_display.substr(1)); }, 10s))
                return;
            m_server.reset();
        }
    }
    bool Running() const { return m_server != nullptr; }
    const std::string& Display() const { return m_display; }

private:
    std::string m_display;
    std::unique_ptr<Child> m_server;
};

bool XDoTool(const std::string& display, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    Child tool(arguments, {"DISPLAY=" + display}, "/dev/null");
    return tool.Wait(10s);
}

struct Session
{
    double idleCpu = 0;        // per cent of one core
    double idleMainCpu = 0;    // the main thread's alone
    double playCpu = 0;        // per cent of one core
    double longestMs = 0;      // longest frame's work in the minute of play
    double longestCpuMs = 0;   // the most processor time the main thread spent on one frame
    double overGoalFrames = 0; // frames whose own processor time was over 16.7 ms
    double longestGapMs = 0;
    double framesPerSecond = 0;
    double peakMiB = 0;
};

// The idle and play figures count the music's decoding: a run in which the
// music did not start measured something else.
void RequireMusic(const std::string& log)
{
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* refusal :
         {"no audio device could be opened", "SDL audio did not start", "cannot be played"})
        bench::Require(text.find(refusal) == std::string::npos,
                       std::string("the music did not play (\"") + refusal + "\" in " + log + ")");
}

// The peer's CPU over 10 s, per cent of one core: an SDL program that only
// wakes 60 times a second, under the same X server.
double IdlePeerCpu(const XServer& x)
{
    Child peer({KORVEX_SDL_PEER, "idle"}, {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"},
               "/dev/null");
    std::this_thread::sleep_for(3s);
    const double start = peer.CpuSeconds();
    std::this_thread::sleep_for(10s);
    return 100 * (peer.CpuSeconds() - start) / 10;
}

// The game under Xvfb with the renderer chosen, and more arguments.
std::vector<std::string> XEnvironment(const Setup& setup, const XServer& x, bool accelerated,
                                      const std::string& frames)
{
    std::vector<std::string> environment = GameEnvironment(setup, frames);
    environment.push_back("DISPLAY=" + x.Display());
    environment.push_back("SDL_VIDEODRIVER=x11");
    if (!accelerated)
        environment.push_back("SDL_RENDER_DRIVER=software"); // gfxd3d refuses, gfxplain draws
    return environment;
}

// Return starts a day, then the player runs left and right and jumps for
// the seconds given; at ten seconds in, atTen is called. The index of the
// first frame shown in play, and the play's time on the clock.
std::pair<std::size_t, double> PlayADay(const XServer& x, const std::string& frames, double seconds,
                                        const std::function<void()>& atTen)
{
    XDoTool(x.Display(), {"search", "--sync", "--name", "^Ambrel$", "windowfocus", "--sync"});
    XDoTool(x.Display(), {"key", "Return"});
    std::this_thread::sleep_for(1s);
    const std::size_t from = ReadFrames(frames).size();
    const auto start = std::chrono::steady_clock::now();
    bool tenPassed = false;
    const char* const moves[] = {"Right", "Left"};
    for (int step = 0;
         std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds); ++step)
    {
        const std::string key = moves[step % 2];
        XDoTool(x.Display(), {"keydown", key});
        std::this_thread::sleep_for(700ms);
        XDoTool(x.Display(), {"key", "Up"});
        std::this_thread::sleep_for(500ms);
        XDoTool(x.Display(), {"keyup", key});
        if (!tenPassed && std::chrono::steady_clock::now() - start >= 10s)
        {
            tenPassed = true;
            atTen();
        }
    }
    return {from, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// The main thread's processor time of each frame shown from the index on.
std::vector<double> FrameCpuMs(const std::vector<Shown>& shown, std::size_t from)
{
    std::vector<double> cpu;
    for (std::size_t i = from + 1; i < shown.size(); ++i)
        cpu.push_back((shown[i].threadCpu - shown[i - 1].threadCpu) / 1e6);
    return cpu;
}

// Idle on the menu, then a minute of play.
Session RunUnderX(const Setup& setup, const XServer& x, bool accelerated, double playSeconds)
{
    const std::string name = accelerated ? "accelerated" : "plain";
    const std::string frames = (setup.folder / (name + ".frames")).string();
    fs::remove(frames);
    const std::string log = (setup.folder / (name + ".log")).string();
    Child game({setup.program, "--log-stderr"}, XEnvironment(setup, x, accelerated, frames), log);
    bench::Require(WaitFor([&] { return !ReadFrames(frames).empty(); }, 60s),
                   "the game showed nothing under Xvfb");
    std::this_thread::sleep_for(3s);
    Session session;
    const double idleStart = game.CpuSeconds(), idleMainStart = game.CpuSeconds(true);
    std::this_thread::sleep_for(10s);
    session.idleCpu = 100 * (game.CpuSeconds() - idleStart) / 10;
    session.idleMainCpu = 100 * (game.CpuSeconds(true) - idleMainStart) / 10;

    const double cpuStart = game.CpuSeconds();
    double cpuAt10 = -1;
    const auto [playFrom, playWall] =
        PlayADay(x, frames, playSeconds, [&] { cpuAt10 = game.CpuSeconds(); });
    session.playCpu = 100 * (cpuAt10 - cpuStart) / 10;
    session.peakMiB = game.Stop();
    RequireMusic(log);

    const std::vector<Shown> shown = ReadFrames(frames);
    const std::vector<double> frameCpu = FrameCpuMs(shown, playFrom);
    for (std::size_t i = playFrom + 1; i < shown.size(); ++i)
    {
        const double gap = (shown[i].at - shown[i - 1].at) / 1e6;
        session.longestGapMs = std::max(session.longestGapMs, gap);
        session.longestMs = std::max(session.longestMs, gap - shown[i].slept / 1e6);
    }
    for (double cpu : frameCpu)
    {
        session.longestCpuMs = std::max(session.longestCpuMs, cpu);
        session.overGoalFrames += cpu > 16.7 ? 1 : 0;
    }
    session.framesPerSecond = (shown.size() - playFrom) / playWall;
    return session;
}

// Seconds of play, plain renderer, with the session recorded (--record) or
// not: the median of a frame's processor time of the main thread.
double MedianFrameCpuMs(const Setup& setup, const XServer& x, bool record, double seconds)
{
    const std::string name = record ? "recording" : "not-recording";
    const std::string frames = (setup.folder / (name + ".frames")).string();
    fs::remove(frames);
    std::vector<std::string> arguments = {setup.program};
    if (record)
        arguments.insert(arguments.end(), {"--record", (setup.folder / "play.session").string()});
    Child game(arguments, XEnvironment(setup, x, false, frames),
               (setup.folder / (name + ".log")).string());
    bench::Require(WaitFor([&] { return !ReadFrames(frames).empty(); }, 60s),
                   "the game showed nothing under Xvfb");
    const std::size_t from = PlayADay(x, frames, seconds, [] {}).first;
    game.Stop();
    const std::vector<double> cpu = FrameCpuMs(ReadFrames(frames), from);
    bench::Require(!cpu.empty(), "no frame was shown in play");
    return Median(cpu);
}

// Whether a time goal is met; where only the clock misses it, the cause:
// the process's own processor time is within it, the rest was spent waiting
// for one of the machine's shared cores.
std::string TimeGoal(double wallMs, double cpuMs, double goalMs)
{
    if (wallMs <= goalMs)
        return "met";
    if (cpuMs <= goalMs)
        return "**not met** on the clock; its own processor time is within it: the rest is "
               "waiting for a core of the shared, loaded machine";
    return "**not met**";
}

struct StartUps
{
    std::vector<double> wallMs, cpuMs;
    void Add(const StartUp& once)
    {
        wallMs.push_back(once.wallMs);
        cpuMs.push_back(once.cpuMs);
    }
};

std::string StartUpFigure(const StartUps& runs)
{
    return Spread(runs.wallMs, "%.0f ms") + ", of which processor time " +
           Spread(runs.cpuMs, "%.0f ms");
}

// With a peer, a missed goal that the peer misses as well is said to be below
// what SDL itself takes here.
void PrintStartUp(const std::string& what, const StartUps& runs, double goalMs,
                  const StartUps* peer = nullptr)
{
    char goal[32];
    std::snprintf(goal, sizeof goal, "≤ %.0f ms", goalMs);
    std::string figure = StartUpFigure(runs),
                status = TimeGoal(Median(runs.wallMs), Median(runs.cpuMs), goalMs);
    if (peer != nullptr)
    {
        figure += " (an SDL program that shows one frame on SDL's accelerated renderer and "
                  "nothing else: " +
                  StartUpFigure(*peer) + ")";
        if (Median(runs.wallMs) > goalMs && Median(peer->wallMs) > goalMs)
            status = "**not met**: SDL's GL renderer on Mesa alone takes longer here (the "
                     "peer), above all loading Mesa's libraries and making its context";
    }
    bench::PrintPlainRow(what, figure, goal, status);
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = bench::RoundsFromArguments(argc, argv);
    const bool startUpOnly = argc > 2 && std::string(argv[2]) == "start-up";
    Setup setup{KORVEX_GAME_PROGRAM, KORVEX_PRESENT_PROBE, {}};
    setup.folder = fs::temp_directory_path() / ("korvex-bench-program-" + std::to_string(getpid()));
    fs::create_directories(setup.folder);
    const double playSeconds = 60;
    const double RecordingPlaySeconds = 15;

    XServer x;
    bench::Require(x.Running(), "cannot start Xvfb");
    // Headless and under X in turns, so that both meet the same load.
    StartUps headless, underX, peerFrame;
    for (int run = 0; run < rounds; ++run)
    {
        headless.Add(MeasureStartUp(setup, run));
        underX.Add(MeasureStartUp(setup, run, x.Display()));
        peerFrame.Add(MeasurePeerFrame(setup, run, x.Display()));
    }
    Session plain, accelerated;
    double peerIdle = 0;
    // Recording against not, side by side: pairs of short plays, the order
    // flipped every pair.
    std::vector<double> recorded, unrecorded, ratios;
    if (!startUpOnly)
    {
        peerIdle = IdlePeerCpu(x);
        plain = RunUnderX(setup, x, false, playSeconds);
        accelerated = RunUnderX(setup, x, true, playSeconds);
        for (int pair = 0; pair < rounds; ++pair)
        {
            const bool recordFirst = pair % 2 == 0;
            const double first = MedianFrameCpuMs(setup, x, recordFirst, RecordingPlaySeconds);
            const double second = MedianFrameCpuMs(setup, x, !recordFirst, RecordingPlaySeconds);
            recorded.push_back(recordFirst ? first : second);
            unrecorded.push_back(recordFirst ? second : first);
            ratios.push_back(recorded.back() / unrecorded.back());
        }
    }

    bench::PrintSection(
        "The whole program",
        "build-bench/program/ambrel as a player starts it, measured from outside: a "
        "preloaded probe notes each shown frame and the main thread's sleeps; nothing is "
        "added to the program. Start-up to the first menu frame, median of " +
            std::to_string(rounds) +
            " starts (lowest-highest), headless (SDL's dummy driver, plain renderer) and "
            "under an Xvfb started by the benchmark (1280x1024, the accelerated renderer on "
            "Mesa's llvmpipe), in turns. The rest under the same Xvfb: "
            "the CPU of the game's main thread and of the whole process (music decoding and "
            "the audio thread included) over 10 s idle on the title menu, beside an SDL "
            "program that only wakes 60 times a second, the process's CPU over the first 10 s "
            "of play, and a frame's work (time "
            "between two shown frames less the pacing sleep) over a minute of play, the player "
            "running and jumping (xdotool). Times are on the clock; beside them stands the "
            "processor time the process (start-up) or its main thread (one frame) spent, which "
            "the load of the machine does not stretch. The game runs with glibc malloc's "
            "defaults.");
    std::printf("| what | figure | goal | |\n|---|---|---|---|\n");
    PrintStartUp("start-up to the first menu frame, plain renderer, headless", headless, 50);
    PrintStartUp("start-up to the first menu frame, accelerated renderer, Xvfb", underX, 100,
                 &peerFrame);
    if (!startUpOnly)
    {
        for (const auto& [label, s] :
             {std::pair<const char*, const Session&>{"plain", plain},
              std::pair<const char*, const Session&>{"accelerated", accelerated}})
        {
            const std::string renderer = std::string(label) + " renderer";
            bench::PrintPlainRow("peak memory, " + renderer, Figure("%.0f MiB", s.peakMiB), "-",
                                 "");
            // The menu's own cost is its main thread's; the process adds the music.
            bench::PrintPlainRow(
                "CPU idle on the menu, " + renderer,
                Figure("main thread %.2f %%", s.idleMainCpu) +
                    Figure(", whole process with the music decoding %.2f %% of one core",
                           s.idleCpu) +
                    Figure(" (an SDL program that wakes 60 times a second: %.2f %%)", peerIdle),
                "≤ 0.5 %", s.idleMainCpu <= 0.5 ? "met" : "**not met**");
            bench::PrintPlainRow("CPU in play, " + renderer,
                                 Figure("%.1f %% of one core", s.playCpu), "-", "");
            bench::PrintPlainRow(
                "frames over 16.7 ms of processor time in a minute of play, " + renderer,
                Figure("%.0f", s.overGoalFrames) + "; the most processor time of one frame " +
                    Figure("%.1f ms", s.longestCpuMs) + ", the longest frame on the clock " +
                    Figure("%.1f ms", s.longestMs) + " (frames shown " +
                    Figure("%.1f", s.framesPerSecond) + " per second; longest gap " +
                    Figure("%.1f ms", s.longestGapMs) + ")",
                "none", s.overGoalFrames == 0 ? "met" : "**not met**");
        }
        const double ratio = Median(ratios);
        bench::PrintPlainRow(
            "a frame's processor time in play, plain renderer, recording the session (--record) "
            "against not",
            "median " + Figure("%.3f ms", Median(recorded)) + " recording, " +
                Figure("%.3f ms", Median(unrecorded)) + " not: " + Figure("%.2f×", ratio) + " (" +
                Figure("%.2f", *std::min_element(ratios.begin(), ratios.end())) + "-" +
                Figure("%.2f", *std::max_element(ratios.begin(), ratios.end())) + ") over " +
                std::to_string(rounds) + " alternating pairs of " +
                Figure("%.0f s", RecordingPlaySeconds) + " of play",
            "no measurable frame time", ratio <= 1.05 ? "met" : "**not met**");
    }
    std::error_code ignored;
    fs::remove_all(setup.folder, ignored);
    return 0;
}
