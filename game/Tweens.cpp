/*
 * Computes each value afresh from the elapsed time, so Advance and Rewind only change m_time and
 * no rounding builds up in the value itself. One-shot tweens need a duration above zero, because
 * Value divides by it.
 */
#include "game/Tweens.h"

#include <cmath>

namespace
{
// Single precision, as the movements were tuned with.
constexpr float Pi = 3.1415925f;
constexpr float RadiansPerDegree = 0.017453292f;
} // namespace

float CSineTween::Value() const
{
    return std::sin(m_time / m_duration * Pi) * m_amplitude + m_offset;
}

float COnceTween::Advance(float seconds)
{
    m_time += seconds;
    // Without this stop a sine tween would swing below its offset after the end.
    if (m_time > m_duration)
        m_time = m_duration;
    return Value();
}

float COnceTween::Rewind()
{
    m_time = 0.0f;
    return Value();
}

bool COnceTween::IsDone() const
{
    return m_time >= m_duration;
}

float CCosineTween::Value() const
{
    return std::cos(m_time / m_duration * Pi) * m_amplitude + m_offset;
}

float CWobble::Value() const
{
    return std::sin(m_time * RadiansPerDegree) * m_amplitude + m_offset;
}

float CWobble::Advance(float seconds)
{
    m_time += seconds * m_degreesPerSecond;
    return Value();
}

float CWobble::Rewind()
{
    m_time = 0.0f;
    return 0.0f;
}
