/*
 * Records a run pass by pass, or drives a run from an earlier recording and checks that it goes
 * the same way. A pass runs from BeginPass to EndPass; in between the loop reads the clock, asks
 * for input and reports simulation steps. Both directions share m_pass: recording fills it and
 * EndPass writes it out, replaying uses it up and EndPass loads the next one. m_mode decides what
 * each call does, and a replay leaves Replaying once, for Paused or Over. Start belongs before the
 * first EndPass, and Finish gives the process its exit code.
 */
#include "framework/recording/Session.h"

#include "framework/SubclassManager.h"

#include "platform/Clock.h"
#include "platform/Input.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace
{
// The handler is added and removed by this name, so all the calls must use the same one.
const char* const HandlerName = "Session";
// A replay at its own pace waits at most this long for one pass: longer
// gaps of the recording (time in another window) are not waited out.
constexpr double LongestWait = 0.25;
// A replay that cannot keep pace (or need not: speed 0) draws this often.
constexpr double FastDrawInterval = 0.1;
// Seconds past its due time after which a pass counts as late and drawing is thinned out.
constexpr double BehindAfter = 1.0 / 30.0;

// The starting point of this clock is arbitrary; only differences between readings are used.
double SecondsNow()
{
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Cuts to whole milliseconds: 0.0165 becomes 16, and less than 0.001 becomes 0. The value must not
// be negative, as the cast is to an unsigned type; KeepPace calls it only for waits above 0.
void SleepFor(double seconds)
{
    Sleep(static_cast<DWORD>(seconds * 1000.0));
}

// Pads to 16 digits, so 255 gives 0x00000000000000ff. With the prefix and the final null that
// takes 19 of the 24 characters.
std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016" PRIx64, value);
    return text;
}
} // namespace

// Registers with the dispatcher, which therefore has to outlive the session.
CSession::CSession(CMessageDispatcher& systemMessages, ISessionHost& host)
    : m_systemMessages(systemMessages), m_host(&host), m_realClock(SecondsNow), m_sleep(SleepFor)
{
    m_systemMessages.AddReceiver(this);
}

CSession::~CSession()
{
    m_systemMessages.RemoveReceiver(this);
    if (m_chain != nullptr)
        m_chain->RemoveHandler(HandlerName);
}

// Both must follow the same time, since KeepPace computes its wait from the clock and passes it to
// the sleeper. Set them before the first pass: the replay's start is stored as a reading of this
// clock.
void CSession::SetRealTime(Clock clock, Sleeper sleep)
{
    m_realClock = std::move(clock);
    m_sleep = std::move(sleep);
}

// Only opens the file; the header follows in Start. After a failure the mode is still Off, so
// another attempt is possible.
bool CSession::Record(const std::string& path, std::string& error)
{
    if (m_mode != Mode::Off)
    {
        error = "a run records or replays one session only";
        return false;
    }
    if (!m_writer.Open(path))
    {
        error = m_writer.Error();
        return false;
    }
    m_name = path;
    m_mode = Mode::Recording;
    return true;
}

bool CSession::Replay(const std::string& path, const ReplayOptions& options, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadSessionFile(path, bytes, error))
        return false;
    return Replay(std::move(bytes), path, options, error);
}

bool CSession::Replay(std::vector<std::uint8_t> bytes, const std::string& name,
                      const ReplayOptions& options, std::string& error)
{
    if (m_mode != Mode::Off)
    {
        error = "a run records or replays one session only";
        return false;
    }
    // The whole file is checked before anything of it is used: a damaged
    // one is refused at the start, never met halfway through.
    CSessionDecoder check(bytes.data(), bytes.size());
    SessionHeader header;
    PassRecord pass;
    // Stays Damaged when the header cannot be read, since the loop below then never runs; that
    // sends a bad header down the same path as a bad pass.
    CSessionDecoder::Result result = CSessionDecoder::Result::Damaged;
    if (check.ReadHeader(header))
        while ((result = check.ReadPass(pass)) == CSessionDecoder::Result::Pass)
            if (!pass.digests.empty())
                m_recordedSteps = pass.digests.back().step;
    if (result == CSessionDecoder::Result::Damaged)
    {
        error = name + " " + check.Error();
        return false;
    }
    m_recordedPasses = check.PassesRead();

    // The second decoder reads straight from m_bytes, so the bytes are moved in first and must not
    // change while m_decoder is in use.
    m_bytes = std::move(bytes);
    m_decoder.emplace(m_bytes.data(), m_bytes.size());
    m_decoder->ReadHeader(m_header);
    m_name = name;
    m_options = options;
    m_mode = Mode::Replaying;
    // Unlike m_mode this stays set when the replay pauses or ends, so InputFor and Finish can
    // still tell that the run was a replay.
    m_replay = true;
    std::fprintf(
        stderr, "replay: %s, recorded by %s: %" PRIu64 " passes, checked up to step %" PRIu64 "\n",
        m_name.c_str(), m_header.program.empty() ? "an unnamed game" : m_header.program.c_str(),
        m_recordedPasses, m_recordedSteps);
    // Loaded already here, because BeginPass expects the pass's events and readings to be in
    // place.
    TakeUpNextPass();
    return true;
}

// Acts on the first call only. A recording writes its header here, with the format version of this
// code whatever the caller filled in. A replay compares the caller's program and digest groups
// with the recorded ones; a difference is only reported and the replay goes on.
void CSession::Start(const SessionHeader& header)
{
    if (m_started)
        return;
    m_started = true;
    if (m_mode == Mode::Recording)
    {
        // The focus the window has now is the first the game sees.
        NoteFocus(m_host->HasFocus());
        m_header = header;
        m_header.formatVersion = SessionFormatVersion;
        if (m_writer.WriteHeader(m_header))
            std::fprintf(stderr, "recording: this session goes into %s\n", m_name.c_str());
        else
            StopRecording();
        return;
    }
    if (!m_replay)
        return;
    if (header.program != m_header.program)
        std::fprintf(stderr, "replay: %s was recorded by %s, this is %s: it may not match\n",
                     m_name.c_str(), m_header.program.c_str(), header.program.c_str());
    if (header.digestGroups != m_header.digestGroups)
        std::fprintf(stderr,
                     "replay: the recording's digests are not of this game's play state: its "
                     "checks will not match\n");
}

// Recording notes the real reading and passes it through. Replaying ignores it and hands out the
// recorded ones: with 1.00 and 1.02 in the pass, the first two calls return those and a third
// returns 1.02 again.
float CSession::ReadClock(float real)
{
    switch (m_mode)
    {
    case Mode::Off:
        return real;
    case Mode::Recording:
        m_pass.clock.push_back(real);
        return real;
    case Mode::Replaying:
        if (m_nextReading < m_pass.clock.size())
            m_lastReading = m_pass.clock[m_nextReading++];
        return m_lastReading;
    case Mode::Paused:
    case Mode::Over:
        break;
    }
    // Over, the game's time stands still.
    return m_lastReading;
}

// Tests m_replay, not the mode, so the live device does not take over when a replay pauses or
// ends; the game then keeps the emptied replayer. A replay returns the replayer even without a
// device, while a recording without one returns null.
IInputDevice* CSession::InputFor(IInputDevice* device)
{
    if (m_replay)
    {
        m_replayer.SetLiveDevice(device);
        return &m_replayer;
    }
    if (m_mode != Mode::Recording)
        return device;
    if (device == nullptr)
        return nullptr;
    m_recorder.SetDevice(device);
    return &m_recorder;
}

// Waits first, then applies the events, then replays clock restarts. With three readings left
// there are two restarts and the last reading is left for the loop. This needs RestartClocks to
// read the clock through ReadClock, as only that moves m_nextReading on.
void CSession::BeginPass()
{
    ++m_passes;
    if (m_mode != Mode::Replaying)
        return;
    KeepPace();
    ApplyEvents();
    // Readings before the pass's own restarted the loop's clocks.
    while (m_pass.clock.size() - m_nextReading > 1)
        m_host->RestartClocks();
}

void CSession::KeepPace()
{
    const double now = m_realClock();
    if (m_passes == 1)
    {
        m_replayStart = now;
        m_due = 0;
    }
    if (m_options.speed <= 0.0f || m_pass.clock.empty())
        return;
    // With several readings the last but one came from a clock restart, so only the time since
    // then counts: after 4.0, the readings 10.0 and 10.02 give 0.02, not 6.02. With a single
    // reading the previous pass's last one is the start.
    const float before =
        m_pass.clock.size() > 1 ? m_pass.clock[m_pass.clock.size() - 2] : m_lastReading;
    const double advance = std::max(0.0f, m_pass.clock.back() - before);
    m_due += std::min(advance, LongestWait) / m_options.speed;
    const double wait = m_replayStart + m_due - now;
    if (wait > 0)
        m_sleep(wait);
}

void CSession::ApplyEvents()
{
    for (const SessionEvent& event : m_pass.events)
    {
        switch (event.kind)
        {
        case SessionEventKind::ConsoleOpened:
        case SessionEventKind::ConsoleClosed:
            // The host can only toggle, so the state is compared first; otherwise an opened event
            // would close a console that is already open.
            if (m_host->IsConsoleOpen() != (event.kind == SessionEventKind::ConsoleOpened))
                m_host->ToggleConsole();
            break;
        case SessionEventKind::ConsoleLine:
        {
            // Sent through the dispatcher this session listens to as well. HandleMessage does not
            // note it again, because it takes down console lines only while recording.
            AppMessage line;
            line.type = MSG_CONSOLE_LINE;
            line.text = event.text;
            m_systemMessages.Dispatch(line);
            break;
        }
        case SessionEventKind::FocusGained:
        case SessionEventKind::FocusLost:
            // The clocks' restart that came with a regained focus is the
            // pass's readings' doing; the loop runs on either way.
            m_host->SetFocus(event.kind == SessionEventKind::FocusGained);
            break;
        }
    }
}

// A replay on time draws each pass. If a pass was due at 5.00 and it is 5.05, it is late; with the
// last drawing at 4.98 it is skipped, and at 5.09 one is drawn again. A negative m_lastDrawn means
// nothing was drawn yet.
bool CSession::ShouldDraw()
{
    if (m_mode != Mode::Replaying)
        return true;
    const double now = m_realClock();
    const bool behind = m_options.speed <= 0.0f || now > m_replayStart + m_due + BehindAfter;
    if (behind && m_lastDrawn >= 0 && now - m_lastDrawn < FastDrawInterval)
        return false;
    m_lastDrawn = now;
    return true;
}

void CSession::EndPass()
{
    if (m_mode == Mode::Recording)
    {
        WritePass();
        return;
    }
    if (m_mode != Mode::Replaying)
        return;
    // Digests left over mean the replay took fewer steps than the recording. This has to be tested
    // before the next pass replaces m_pass, and it comes before the pause so that a pause can
    // claim that all checks matched.
    if (m_nextDigest < m_pass.digests.size())
    {
        Mismatch("the recording took step " + std::to_string(m_pass.digests[m_nextDigest].step) +
                 " in this pass, the replay only got to step " + std::to_string(m_steps));
        return;
    }
    // The stop waits for the end of the pass, so steps after the requested one in the same pass
    // still run and are checked.
    if (m_untilReached)
    {
        Pause("stopped at step " + std::to_string(m_steps) + " (pass " + std::to_string(m_passes) +
              ") as asked");
        return;
    }
    TakeUpNextPass();
}

void CSession::WritePass()
{
    // The header must come before the first pass in the file, so a pass that ends before Start was
    // called writes one with default values.
    if (!m_started)
        Start(SessionHeader());
    // Taken even when the writer is closed, so that answers and messages do not pile up after a
    // failed write.
    m_recorder.TakePass(m_pass.answers, m_pass.messages);
    if (m_writer.IsOpen() && !m_writer.WritePass(m_pass))
        StopRecording();
    m_pass = PassRecord();
}

void CSession::TakeUpNextPass()
{
    PassRecord next;
    const CSessionDecoder::Result result = m_decoder->ReadPass(next);
    if (result == CSessionDecoder::Result::Pass)
    {
        m_pass = std::move(next);
        // Both positions belong to the pass and restart with it. m_lastReading is kept, since the
        // next pass's pace is measured from it.
        m_nextReading = 0;
        m_nextDigest = 0;
        m_replayer.SetPass(m_pass.answers, m_pass.messages);
        return;
    }
    m_replayer.Clear();
    m_pass = PassRecord();
    if (result == CSessionDecoder::Result::Damaged)
    {
        // Checked whole at the start: only changed bytes come here.
        std::fprintf(stderr, "replay: %s %s\n", m_name.c_str(), m_decoder->Error().c_str());
        EndReplay(FileUnusable);
        return;
    }
    // A missing end mark is reported but does not change the outcome; the passes that were read
    // still count.
    if (!m_decoder->SawEndMark())
        std::fprintf(stderr,
                     "replay: the recording stops without its end mark after pass %" PRIu64
                     ": the game that made it was killed or crashed, or its disk was full\n",
                     m_recordedPasses);
    // Reached only if the recording ran out before the requested step, since otherwise EndPass
    // would have paused already.
    if (m_options.until)
    {
        Pause("the recording ends at step " + std::to_string(m_steps) + ", before step " +
              std::to_string(*m_options.until));
        return;
    }
    std::fprintf(stderr,
                 "replay: every check matched: %" PRIu64 " checks, %" PRIu64 " passes, %" PRIu64
                 " steps\n",
                 m_checks, m_passes, m_steps);
    EndReplay(Matched);
}

// The digest is computed only on steps that are multiples of the interval: with 60, on steps 60,
// 120 and so on. An interval of 0 turns checks off, and testing it first keeps the remainder from
// dividing by zero.
void CSession::SimulationStep(const Digest& digest)
{
    ++m_steps;
    const std::uint32_t interval = m_header.digestInterval;
    if (interval != 0 && m_steps % interval == 0)
    {
        if (m_mode == Mode::Recording)
            m_pass.digests.push_back({m_steps, digest()});
        else if (m_mode == Mode::Replaying)
            CheckDigest(digest());
    }
    // The mode is tested again because CheckDigest may just have ended the replay.
    if (m_mode == Mode::Replaying && m_options.until && m_steps == *m_options.until)
        m_untilReached = true;
}

// Uses up one recorded digest per call, and both the step and the values must agree. All differing
// groups are collected before reporting, which shows which parts of the play state went apart.
void CSession::CheckDigest(const std::vector<std::uint64_t>& values)
{
    if (m_nextDigest >= m_pass.digests.size())
    {
        Mismatch("the replay got here in this pass, the recording did not");
        return;
    }
    const DigestRecord& recorded = m_pass.digests[m_nextDigest++];
    if (recorded.step != m_steps)
    {
        Mismatch("the recording's check in this pass is at step " + std::to_string(recorded.step));
        return;
    }
    std::string differences;
    // Runs over the recording's groups and relies on the record having a value for each. A group
    // the game gives no value for is compared as 0, and additional values from the game are
    // ignored.
    for (std::size_t group = 0; group < m_header.digestGroups.size(); ++group)
    {
        const std::uint64_t replayed = group < values.size() ? values[group] : 0;
        if (recorded.values[group] != replayed)
            differences += "\n  " + m_header.digestGroups[group] + ": recorded " +
                           Hex(recorded.values[group]) + ", replayed " + Hex(replayed);
    }
    if (!differences.empty())
    {
        Mismatch("the play state differs" + differences);
        return;
    }
    ++m_checks;
    m_lastMatch = m_steps;
}

void CSession::Mismatch(const std::string& what)
{
    // Only the first mismatch is reported, because EndReplay leaves the Replaying mode.
    if (m_mode != Mode::Replaying)
        return;
    std::fprintf(stderr, "replay: %s does not match at step %" PRIu64 " (pass %" PRIu64 "): %s\n",
                 m_name.c_str(), m_steps, m_passes, what.c_str());
    if (m_checks == 0)
        std::fprintf(stderr, "replay: no check matched before it\n");
    else
        std::fprintf(stderr, "replay: the last check that matched was at step %" PRIu64 "\n",
                     m_lastMatch);
    EndReplay(Mismatched);
}

void CSession::EndReplay(int status)
{
    m_status = status;
    // Changed before the host is told, so that a shutdown message following from EndRun is not
    // taken for a mismatch in HandleMessage.
    m_mode = Mode::Over;
    m_replayer.Clear();
    m_host->EndRun(status);
}

// Unlike EndReplay this does not ask the host to end the run. ReadClock now repeats its last
// reading and the replayer answers nothing, while the status is already set for Finish to return.
void CSession::Pause(const std::string& why)
{
    std::fprintf(stderr,
                 "replay: %s; every check up to here matched. The game stays on screen, frozen: "
                 "close its window to end.\n",
                 why.c_str());
    m_status = Matched;
    m_mode = Mode::Paused;
    m_replayer.Clear();
}

// May be called repeatedly: after a failed write, at shutdown and from Finish. The mode stays
// Recording, and the closed writer is what keeps WritePass from writing more.
void CSession::StopRecording()
{
    if (m_writer.IsOpen())
        m_writer.Close();
    // Tested after closing, so that an error from the close itself is reported too. The flag keeps
    // later calls from repeating the message.
    if (!m_writer.Error().empty() && !m_writeFailureTold)
        std::fprintf(stderr, "recording: %s\n", m_writer.Error().c_str());
    m_writeFailureTold = !m_writer.Error().empty();
}

// Does nothing while the mode is Off, so Record or Replay has to come first. The chain must stay
// alive until Finish or the destructor has removed the handler.
void CSession::WatchWindow(CSubclassManager& chain)
{
    if (m_mode == Mode::Off || m_chain != nullptr)
        return;
    m_chain = &chain;
    m_chain->AddHandler(HandlerName, this, &CSession::OnWindowMessage);
}

LRESULT CSession::OnWindowMessage(void* self, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam)
{
    return static_cast<CSession*>(self)->WindowMessage(window, message, wParam, lParam);
}

// Returning 0 keeps a message from the handlers further along the chain. During a replay that
// applies to activation, F11 and typed characters; other keys go through.
LRESULT CSession::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool replaying = m_mode == Mode::Replaying;
    switch (message)
    {
    case WM_ACTIVATE:
        // The replayed focus is the recording's.
        if (replaying)
            return 0;
        break;
    case WM_KEYDOWN:
        if (replaying && wParam == VK_F11)
            return 0;
        break;
    case WM_CHAR:
        if (replaying)
            return 0;
        break;
    case WM_CLOSE:
        // The close itself goes on. The flag stays set and lets HandleMessage tell a window closed
        // by the user from a game that ended on its own.
        m_closeAsked = m_closeAsked || replaying;
        break;
    default:
        break;
    }
    return m_chain->CallNext(window, message, wParam, lParam);
}

// Also called from Start before the header is written; the event only goes into m_pass, which
// reaches the file at the end of the pass.
void CSession::NoteFocus(bool focused)
{
    if (m_mode == Mode::Recording)
        Note(focused ? SessionEventKind::FocusGained : SessionEventKind::FocusLost);
}

void CSession::Note(SessionEventKind kind, const std::string& text)
{
    m_pass.events.push_back({kind, text});
}

// While recording, shutdown closes the file, so the pass in progress is no longer written. While
// replaying, shutdown counts as interrupted if the window was asked to close, and otherwise as a
// mismatch, since recorded passes remain. Paused and ended replays ignore it.
bool CSession::HandleMessage(const AppMessage& message)
{
    if (m_mode == Mode::Recording)
    {
        if (message.type == MSG_CONSOLE_TOGGLED)
            Note(message.param1 != 0 ? SessionEventKind::ConsoleOpened
                                     : SessionEventKind::ConsoleClosed);
        else if (message.type == MSG_CONSOLE_LINE)
            Note(SessionEventKind::ConsoleLine, message.text);
        else if (message.type == MSG_SHUTTING_DOWN)
            StopRecording();
    }
    else if (m_mode == Mode::Replaying && message.type == MSG_SHUTTING_DOWN)
    {
        if (m_closeAsked)
        {
            std::fprintf(stderr,
                         "replay: stopped at step %" PRIu64 " (pass %" PRIu64 " of %" PRIu64
                         "), before the recording's end; every check up to here matched\n",
                         m_steps, m_passes, m_recordedPasses);
            EndReplay(Interrupted);
        }
        else
            Mismatch("the game ends here, the recording goes on to pass " +
                     std::to_string(m_recordedPasses));
    }
    return false;
}

// A recording returns the game's own exit code, a replay its status instead. Clearing m_chain
// keeps the destructor from removing the handler again.
int CSession::Finish(int exitCode)
{
    if (m_chain != nullptr)
        m_chain->RemoveHandler(HandlerName);
    m_chain = nullptr;
    if (m_mode == Mode::Recording)
    {
        // Read before StopRecording closes the writer.
        const std::uint64_t passes = m_writer.PassesWritten();
        StopRecording();
        if (m_started)
            std::fprintf(stderr,
                         "recording: the session is in %s (%" PRIu64 " passes). To report a "
                         "bug, send that file with a few words on what went wrong.\n",
                         m_name.c_str(), passes);
        return exitCode;
    }
    if (!m_replay)
        return exitCode;
    if (m_mode == Mode::Replaying)
    {
        // The loop ended without the shutdown sequence: not to the end.
        m_status = Interrupted;
        m_mode = Mode::Over;
    }
    return m_status;
}
