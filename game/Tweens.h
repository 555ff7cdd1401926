#pragma once
// Small timed values for the ending's movements. Advance moves the time on
// and answers the new value; Rewind starts over.

class CTween
{
public:
    CTween(float duration, float amplitude, float offset)
        : m_duration(duration), m_amplitude(amplitude), m_offset(offset)
    {
    }
    virtual ~CTween() = default;

    virtual float Value() const = 0;
    virtual float Advance(float seconds) = 0;
    virtual float Rewind() = 0;
    virtual bool IsDone() const = 0;

    float Time() const { return m_time; }

protected:
    float m_duration;
    float m_amplitude;
    float m_offset;
    float m_time = 0.0f;
};

// A tween that runs once over its duration and stops at its end.
class COnceTween : public CTween
{
public:
    using CTween::CTween;
    float Advance(float seconds) override;
    float Rewind() override;
    bool IsDone() const override;
};

// Half a sine wave over the duration: 0 at both ends, the amplitude in the
// middle, plus the offset.
class CSineTween : public COnceTween
{
public:
    using COnceTween::COnceTween;
    float Value() const override;
};

// The cosine over the same half wave: from the amplitude down to minus the
// amplitude, plus the offset.
class CCosineTween : public COnceTween
{
public:
    using COnceTween::COnceTween;
    float Value() const override;
};

// A sine that swings for ever; its time runs in degrees, degreesPerSecond
// of them for every second Advance is given.
class CWobble : public CTween
{
public:
    CWobble(float amplitude, float offset, float degreesPerSecond)
        : CTween(0.0f, amplitude, offset), m_degreesPerSecond(degreesPerSecond)
    {
    }
    float Value() const override;
    float Advance(float seconds) override;
    // Starts over; answers 0.
    float Rewind() override;
    bool IsDone() const override { return false; }

private:
    float m_degreesPerSecond;
};
