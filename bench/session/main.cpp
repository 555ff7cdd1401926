// Recorded sessions: what a replay takes, and what recording costs.
//
//   replay     the program (build-bench/program/ambrel) replays the golden
//              recording of tests/game, the bot's five days, headless and as
//              fast as it goes (--replay-speed 0, SDL's dummy drivers): its
//              time on the clock and its processor time against the play
//              time the recording holds
//   recording  what a session adds to a pass of the main loop, in process:
//              the golden recording's passes played into a recording (the
//              clock read, the frame's questions asked and answered, a real
//              play state's digest every 25 steps, the pass written to a
//              file) against the same passes with no session, in
//              alternating batches
//
// Usage: bench_session [rounds]

#include "bench/harness/Harness.h"
#include "framework/recording/Session.h"
#include "game/GSGame.h"
#include "game/PlayDigest.h"

#include "platform/KeyCodes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Measures session replay and recording from one decoded golden recording. The replay half starts
// the game program as a child process once per round and keeps its times only when the exit status
// reports a match. The recording half runs two identical pass loops over the decoded passes, one
// with a session that records to a temporary file and one without, and takes the difference as the
// cost. Both loops hash the same play state, which is initialised once and not advanced. POSIX
// leaves the declaration of environ to the program; the child's environment is built from it.
extern char** environ;

namespace fs = std::filesystem;

namespace
{
// One 60 Hz frame, about 16.67 ms. Recording cost is reported as a share of it, and the goal is
// derived from it.
constexpr double FrameMs = 1000.0 / 60;

// Takes a copy, so the caller's values keep their order. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The format must consume exactly one double; text beyond 63 characters is cut off.
std::string Figure(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

struct Recording
{
    SessionHeader header;
    std::vector<PassRecord> passes;
    // Span of the recorded clock readings, the play time that replay times are divided by.
    double playSeconds = 0;
};

Recording ReadGolden(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    bench::Require(ReadSessionFile(path, bytes, error), error);
    Recording recording;
    CSessionDecoder decoder(bytes.data(), bytes.size());
    bench::Require(decoder.ReadHeader(recording.header), path + " " + decoder.Error());
    PassRecord pass;
    // The loop ends both at the end of the recording and on a decoding error; only the error text
    // checked afterwards tells the two apart.
    while (decoder.ReadPass(pass) == CSessionDecoder::Result::Pass)
        recording.passes.push_back(pass);
    bench::Require(decoder.Error().empty(), path + " " + decoder.Error());
    // From the first reading of the first pass to the last reading of the last, so the recording
    // needs at least one pass, and those two passes a reading each.
    recording.playSeconds =
        recording.passes.back().clock.back() - recording.passes.front().clock.front();
    return recording;
}

struct Run
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    // Exit code of the program, or -1 if it did not exit normally, for example when a signal ended
    // it.
    int status = -1;
};

// The program with the arguments, headless; its time and its processor time.
Run RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    // rfind from position 0 is a prefix test, so DISPLAY itself is dropped while a name such as
    // WAYLAND_DISPLAY is kept.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string(*variable).rfind("DISPLAY=", 0) != 0)
            environment.push_back(*variable);
    // argv and envp hold pointers into the strings of the two vectors, so both vectors must be
    // complete before the pointers are taken and stay unchanged until the spawn. Each array ends
    // with a null pointer, as posix_spawn expects.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's output is discarded so that it cannot mix with the result tables this program
    // prints.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Read before the spawn, so process start-up counts towards the wall time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn returns an error number, 0 for success. It takes argv[0] as a path and does not
    // search PATH.
    bench::Require(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0,
                   "cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would add up
    // the earlier rounds too.
    wait4(pid, &status, 0, &usage);
    Run run;
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A floor host that does nothing: the play state is only hashed here.
class SilentFloor : public IFloorHost
{
public:
    void PlaySound(const std::string&) override {}
    void LoopSound(const std::string&) override {}
    void StopSound(const std::string&) override {}
    AnimationPosition AnimationPos(const std::string&) override { return {}; }
    void AdvanceAnimation(AnimationPosition&, float) override {}
    void ObjectStepTaken(const GSGame&) override {}
};

// Answers as a focused window with a closed console and ignores every request, so nothing outside
// the recording changes between passes.
class QuietHost : public ISessionHost
{
public:
    void RestartClocks() override {}
    bool HasFocus() const override { return true; }
    void SetFocus(bool) override {}
    void ToggleConsole() override {}
    bool IsConsoleOpen() const override { return false; }
    void EndRun(int) override {}
};

// The loop's part of a pass, as the main loop and the game do it: the pass
// begins, the clock is read, the input updated and asked what a day asks
// (and what the recording was asked), the floor's steps taken, the pass ends.
class PassLoop
{
public:
    // Only references are kept: the recording and the day must outlive the loop.
    PassLoop(const Recording& recording, const GSGame& day) : m_recording(recording), m_day(day) {}

    CSession& Session() { return m_session; }

    void Pass()
    {
        const PassRecord& recorded = m_recording.passes[m_next];
        // Wraps to the first pass after the last, so the benchmark can ask for more passes than
        // the recording holds.
        m_next = (m_next + 1) % m_recording.passes.size();
        // The replayer gets this pass's answers before the session begins the pass and any
        // question is asked.
        m_answers.SetPass(recorded.answers, recorded.messages);
        m_session.BeginPass();
        for (float reading : recorded.clock)
            m_last = m_session.ReadClock(reading);
        // Questions go to the device the session returns, not to m_answers directly; that is how a
        // recording session gets to see them.
        IInputDevice* input = m_session.InputFor(&m_answers);
        input->InputUpdate(1.0f / 60);
        // The answers are summed into a member so that each call's result is used.
        m_seen += input->WasKeyPressed(DIK_ESCAPE);
        for (int binding : {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_LCONTROL})
            m_seen += input->IsBindingDown(binding);
        // Repeats a question once per recorded answer: three answers under one argument make three
        // calls.
        for (const InputAnswers& asked : recorded.answers)
            for (std::size_t i = 0; i < asked.answers.size(); ++i)
                m_seen += input->IsBindingDown(asked.argument);
        // Fixed-step accumulator: time left over below one ObjectStep carries into the next pass,
        // so a pass may take a different number of steps than the one before.
        m_accumulator += 1.0f / 60;
        while (m_accumulator >= GSGame::ObjectStep)
        {
            m_accumulator -= GSGame::ObjectStep;
            // The digest is handed over as a callable, so the state is hashed only when the
            // session calls it.
            m_session.SimulationStep([this] { return PlayDigest(m_day); });
        }
        m_session.EndPass();
    }

private:
    const Recording& m_recording;
    const GSGame& m_day;
    CMessageDispatcher m_dispatcher;
    QuietHost m_host;
    // Built from m_dispatcher and m_host, which must stay declared above it because members are
    // initialised in declaration order.
    CSession m_session{m_dispatcher, m_host};
    CInputReplayer m_answers;
    std::size_t m_next = 0;
    float m_last = 0;
    float m_accumulator = 0;
    int m_seen = 0;
};
} // namespace

int main(int argc, char** argv)
{
    const int rounds = bench::RoundsFromArguments(argc, argv);
    bench::KeepFreedMemory();
    const Recording golden = ReadGolden(KORVEX_GOLDEN_SESSION);

    std::vector<double> wall;
    std::vector<double> cpu;
    for (int round = 0; round < rounds; ++round)
    {
        const Run run = RunProgram(
            {KORVEX_GAME_PROGRAM, "--replay", KORVEX_GOLDEN_SESSION, "--replay-speed", "0"});
        // Checked before the times are stored, so a failed replay does not enter the median.
        bench::Require(run.status == CSession::Matched, "the golden recording did not replay");
        wall.push_back(run.wallSeconds);
        cpu.push_back(run.cpuSeconds);
    }

    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("korvex-bench-session-" + std::to_string(getpid()));
    fs::create_directories(folder);
    SilentFloor floor;
    GSGame day(floor);
    day.Init();
    PassLoop recorded(golden, day);
    // Shares the day with the recorded loop but has its own session and position, so both walk the
    // same passes from the first one.
    PassLoop unrecorded(golden, day);
    std::string error;
    // Only this session is given a file and started; the other loop makes the same session calls
    // without either, which leaves recording as the difference.
    bench::Require(recorded.Session().Record((folder / "bench.session").string(), error), error);
    SessionHeader header = golden.header;
    recorded.Session().Start(header);
    // The recorded loop is "ours" and the unrecorded one the peer, so oursMs minus peerMs is what
    // recording adds.
    const bench::Comparison cost =
        bench::Compare([&] { recorded.Pass(); }, [&] { unrecorded.Pass(); }, rounds);
    // Ends the recording before its folder is removed.
    recorded.Session().Finish(0);
    // With an error code, remove_all reports a failure there instead of throwing, so leftover
    // files do not cost the results.
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    bench::PrintSection(
        "Recorded sessions",
        "The replay: build-bench/program/ambrel replays tests/game/golden/five-days.session "
        "(the bot's five days and their results screens, " +
            Figure("%.0f", golden.playSeconds) + " s of play in " +
            std::to_string(golden.passes.size()) +
            " passes) headless, as fast as it goes (--replay-speed 0, SDL's dummy video and "
            "audio drivers, the plain renderer), start-up and shut-down included; median of " +
            std::to_string(rounds) +
            " runs (lowest-highest), on the clock and in processor time (wait4's rusage). "
            "The recording: in process, the same passes played through a recording session "
            "(the clock read, the frame's questions asked of the recorder and answered as "
            "recorded, a real first day's play state hashed every 25 steps, each pass encoded "
            "and written to a file) against the same passes with no session, in alternating "
            "batches as the other comparisons; the figure is the difference per pass.");
    std::printf("| what | figure | goal | |\n|---|---|---|---|\n");
    // For example, a median of 3 s for 600 s of play is 0.5 %, and the goal is met below 5 %.
    const double share = 100 * Median(wall) / golden.playSeconds;
    bench::PrintPlainRow("replaying the five golden days, headless, as fast as it goes",
                         Figure("%.2f s", Median(wall)) + " (" +
                             Figure("%.2f", *std::min_element(wall.begin(), wall.end())) + "-" +
                             Figure("%.2f s", *std::max_element(wall.begin(), wall.end())) +
                             "), of which processor time " + Figure("%.2f s", Median(cpu)) + ": " +
                             Figure("%.2f %%", share) + " of their play time",
                         "a small fraction of the play time", share < 5 ? "met" : "**not met**");
    // Milliseconds to microseconds: 0.012 ms against 0.010 ms gives 2 µs, about 0.012 % of a
    // frame. The goal's limit, FrameMs * 10, is about 167 µs, one hundredth of a frame. Noise can
    // make the difference negative, which also counts as met.
    const double addedUs = (cost.oursMs - cost.peerMs) * 1000;
    bench::PrintPlainRow(
        "recording, per pass of the main loop",
        Figure("%.2f µs", addedUs) + " more (" + Figure("%.2f µs", cost.oursMs * 1000) +
            " recorded, " + Figure("%.2f µs", cost.peerMs * 1000) +
            " not): " + Figure("%.3f %%", 100 * addedUs / (FrameMs * 1000)) + " of a 60 Hz frame",
        "no measurable frame time", addedUs < FrameMs * 10 ? "met" : "**not met**");
    return 0;
}
