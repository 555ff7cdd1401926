#pragma once
// Paces the main loop, which never sleeps on its own. After each frame the
// renderer calls FrameDone: when presenting waited for the display's vertical
// blank there is nothing more to do; otherwise the pacer sleeps until the next
// tick of the display's refresh rate, so a still menu costs next to nothing.
// Main thread only.

#include <chrono>
#include <functional>

class CFramePacer
{
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;

    // The clock and the sleep; tests replace them.
    struct Timing
    {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };

    // Presents with vsync that come back this many times in a row in under
    // three quarters of a period show that vsync does not pace (some X
    // servers ignore it).
    static constexpr int FastVsyncLimit = 3;

    CFramePacer();
    explicit CFramePacer(Timing timing);

    // The display's refresh rate; 0 or less (unknown) counts as 60 Hz.
    void SetRefreshRate(int hertz);
    Duration GetPeriod() const { return m_period; }

    // After each frame. presentedWithVsync: the frame was presented on a
    // renderer that waits for the vertical blank; the sleep then paces only
    // once vsync has been seen not to.
    void FrameDone(bool presentedWithVsync);
    // While nothing can be shown (a minimised or hidden window): one period.
    void Idle();
    // true once vsync has been seen not to pace; the renderer may switch it off.
    bool IsVsyncIgnored() const { return m_vsyncIgnored; }

private:
    void SleepToNextTick();

    Timing m_timing;
    Duration m_period;
    Clock::time_point m_deadline{};
    Clock::time_point m_lastVsync{};
    int m_fastVsyncs = 0;
    bool m_vsyncIgnored = false;
};
