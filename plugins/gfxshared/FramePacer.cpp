#include "plugins/gfxshared/FramePacer.h"

#include <thread>

namespace
{
constexpr int UnknownRefreshRate = 60;

CFramePacer::Timing SystemTiming()
{
    return {[] { return CFramePacer::Clock::now(); },
            [](CFramePacer::Clock::time_point until) { std::this_thread::sleep_until(until); }};
}
} // namespace

CFramePacer::CFramePacer() : CFramePacer(SystemTiming()) {}

CFramePacer::CFramePacer(Timing timing) : m_timing(std::move(timing))
{
    SetRefreshRate(0);
}

void CFramePacer::SetRefreshRate(int hertz)
{
    if (hertz <= 0)
        hertz = UnknownRefreshRate;
    m_period = std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(1000000000LL / hertz));
}

void CFramePacer::FrameDone(bool presentedWithVsync)
{
    if (presentedWithVsync && !m_vsyncIgnored)
    {
        const Clock::time_point now = m_timing.now();
        const bool fast =
            m_lastVsync != Clock::time_point{} && now - m_lastVsync < m_period * 3 / 4;
        m_fastVsyncs = fast ? m_fastVsyncs + 1 : 0;
        m_vsyncIgnored = m_fastVsyncs >= FastVsyncLimit;
        m_lastVsync = now;
        if (!m_vsyncIgnored)
        {
            // The display's tick just passed: a frame that shows nothing
            // new next time sleeps until the following one.
            m_deadline = now;
            return;
        }
    }
    SleepToNextTick();
}

void CFramePacer::Idle()
{
    m_deadline = m_timing.now() + m_period;
    m_timing.sleepUntil(m_deadline);
}

void CFramePacer::SleepToNextTick()
{
    const Clock::time_point now = m_timing.now();
    m_deadline += m_period;
    // A frame that ran late by less than a period keeps the beat; one that
    // ran later than that starts a new beat instead of rushing to catch up.
    if (m_deadline < now - m_period)
        m_deadline = now;
    if (m_deadline > now)
        m_timing.sleepUntil(m_deadline);
}
