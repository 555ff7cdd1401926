#pragma once
/// \file
/// A played session recorded into a file, or replayed from one. The
/// application owns one CSession and calls it where the game reads the world:
/// the loop's clock (ReadClock), the input device (InputFor), the start and
/// end of each pass, and the window's messages; the game names its start
/// (Start: its name, seed, settings and digest groups) and reports each step
/// of its simulation with a digest of its play state (SimulationStep).
///
/// Recording writes a pass record at the end of every pass (SessionFile.h).
/// A replay feeds the game the recorded clock readings, focus and console
/// changes and input answers instead of the real ones, checks every digest
/// against the recorded one, and ends the run: with status 0 when everything
/// matched to the recording's end, 3 at the first mismatch (stderr names the
/// step, the field groups and both values), 4 when it was stopped before its
/// end. With an "until" step it stops there instead and leaves the game on
/// screen, frozen, until its window is closed. A replay runs headless and
/// at any speed: at 0 it draws only a few frames a second and never waits.
/// Main thread only.

#include "framework/MessageDispatcher.h"
#include "framework/recording/RecordingInput.h"
#include "framework/recording/SessionFile.h"

#include "platform/Export.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CSubclassManager;

/// What a replay needs of the application.
class ISessionHost
{
public:
    virtual ~ISessionHost() = default;
    /// Both clocks of the loop start afresh from the clock (as when the
    /// window regains the focus).
    virtual void RestartClocks() = 0;
    /// The window's focus as the game sees it (the application's IsActive);
    /// setting it does nothing else, the clocks' restart included.
    virtual bool HasFocus() const = 0;
    virtual void SetFocus(bool focused) = 0;
    /// Opens or closes the console, as F11 does.
    virtual void ToggleConsole() = 0;
    virtual bool IsConsoleOpen() const = 0;
    /// Ends the main loop after this pass with the exit code.
    virtual void EndRun(int exitCode) = 0;
};

struct ReplayOptions
{
    /// 1 plays at the recording's own pace, 2 twice as fast; 0 as fast as it goes.
    float speed = 1.0f;
    /// Stop at this simulation step (and stay on screen), if given.
    std::optional<std::uint64_t> until;
};

class KORVEX_API CSession : public CMessageReceiver
{
public:
    /// Exit statuses of a replay. An enumeration rather than static
    /// constants: those of an exported class would be imported from the
    /// library on Windows, where nothing defines them.
    enum ExitStatus : int
    {
        Matched = 0,
        FileUnusable = 2,
        Mismatched = 3,
        Interrupted = 4,
    };

    using Clock = std::function<double()>;
    using Sleeper = std::function<void(double seconds)>;
    using Digest = std::function<std::vector<std::uint64_t>()>;

    /// Listens to the console's messages on the application's dispatcher;
    /// both must outlive the session.
    CSession(CMessageDispatcher& systemMessages, ISessionHost& host);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    /// Another host (a test driving the game without the main loop).
    void SetHost(ISessionHost& host) { m_host = &host; }
    /// The real time a replay keeps pace with, and how it waits.
    void SetRealTime(Clock clock, Sleeper sleep);

    /// Records into the file (made now; the header follows with Start).
    /// false with a sentence in error.
    bool Record(const std::string& path, std::string& error);
    /// Replays the file, read and checked whole now; false with a sentence
    /// in error for a file that cannot be read or is not whole and sound.
    bool Replay(const std::string& path, const ReplayOptions& options, std::string& error);
    bool Replay(std::vector<std::uint8_t> bytes, const std::string& name,
                const ReplayOptions& options, std::string& error);

    bool IsRecording() const { return m_mode == Mode::Recording; }
    /// From Replay until the replay is over (matched, stopped or failed).
    bool IsReplaying() const { return m_mode == Mode::Replaying; }
    /// A replay, whether it still runs or is over.
    bool IsReplay() const { return m_replay; }
    /// The recording's header (a replay only).
    const SessionHeader& RecordedHeader() const { return m_header; }

    /// The game's start. Recording: the header is written (its format
    /// version is the writer's). Replay: compared with the recorded one; a
    /// different game version is said on stderr, and the replay goes on.
    void Start(const SessionHeader& header);

    /// The loop's clock: the real reading, or the recorded one.
    float ReadClock(float real);
    /// The input device the game is to use instead of device (which may be
    /// null): the device, its recorder, or the replayer.
    IInputDevice* InputFor(IInputDevice* device);
    /// At the start of each pass of the main loop: a replay keeps its pace and
    /// brings about the pass's focus and console changes.
    void BeginPass();
    /// Whether the pass is to draw its frame (a fast replay draws a few a second).
    bool ShouldDraw();
    /// At the end of each pass: the pass is written, or its digests checked
    /// and the next one taken up.
    void EndPass();
    /// The game took one step of its simulation; every digest interval the
    /// digest is taken (recorded, or checked against the recording).
    void SimulationStep(const Digest& digest);

    /// The window gained or lost the focus (its WM_ACTIVATE), which the
    /// game may act on: recorded, and in a replay the recording's counts.
    void NoteFocus(bool focused);
    /// Watches the window's messages (focus, the console's keys, closing):
    /// a replay keeps the real ones from the game.
    void WatchWindow(CSubclassManager& chain);
    /// The end of the run: the recording is closed; the exit status, which
    /// for a replay is its own.
    int Finish(int exitCode);

    std::uint64_t Steps() const { return m_steps; }
    std::uint64_t Passes() const { return m_passes; }

    bool HandleMessage(const AppMessage& message) override;

private:
    enum class Mode
    {
        Off,
        Recording,
        Replaying,
        /// The replay stopped where it was asked to: the game stays frozen.
        Paused,
        /// The replay reached the recording's end, or a mismatch.
        Over,
    };

    static LRESULT OnWindowMessage(void* self, HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam);
    LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Note(SessionEventKind kind, const std::string& text = std::string());
    void WritePass();
    void TakeUpNextPass();
    void KeepPace();
    void ApplyEvents();
    void CheckDigest(const std::vector<std::uint64_t>& values);
    void Mismatch(const std::string& what);
    /// The replay is over with that status, and ends the run.
    void EndReplay(int status);
    void Pause(const std::string& why);
    void StopRecording();

    CMessageDispatcher& m_systemMessages;
    ISessionHost* m_host;
    CSubclassManager* m_chain = nullptr;
    Clock m_realClock;
    Sleeper m_sleep;
    Mode m_mode = Mode::Off;
    bool m_replay = false;
    bool m_started = false;
    bool m_writeFailureTold = false;

    SessionHeader m_header;
    std::string m_name;
    CSessionWriter m_writer;
    CInputRecorder m_recorder;
    CInputReplayer m_replayer;
    PassRecord m_pass;

    /// Replay: the file, the pass now replayed and how far it has got.
    std::vector<std::uint8_t> m_bytes;
    std::optional<CSessionDecoder> m_decoder;
    ReplayOptions m_options;
    std::size_t m_nextReading = 0;
    std::size_t m_nextDigest = 0;
    float m_lastReading = 0.0f;
    std::uint64_t m_recordedPasses = 0;
    std::uint64_t m_recordedSteps = 0;
    std::uint64_t m_checks = 0;
    std::uint64_t m_lastMatch = 0;
    bool m_untilReached = false;
    bool m_closeAsked = false;
    int m_status = Matched;
    double m_replayStart = 0;
    double m_due = 0;
    double m_lastDrawn = -1;

    std::uint64_t m_steps = 0;
    std::uint64_t m_passes = 0;
};
