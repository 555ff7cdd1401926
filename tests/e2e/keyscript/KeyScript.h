#pragma once
// A key script: what a player does, as lines a test writes, played one frame
// at a time by the scripted input plug-in.
//
//     # a comment
//     wait 12          twelve frames
//     wait 2.5s        two and a half seconds of the game's own time
//     press Return     down in this frame, up in the next
//     hold 1s Right    down, up once the time has passed (frames or seconds)
//     type a=1         one character a frame, as text (the console's input)
//     say ready        a log line "scripted keys: ready"
//
// Keys are SDL's key names ("Left Ctrl", "F3", "D"). The frame that reaches
// a wait does not count towards it, and seconds are the elapsed time the
// game hands its input device, which stops while the console is open: a
// script does the same on a slow machine as on a fast one, only fewer frames
// pass. After its last line a script says "done".

#include <functional>
#include <string>
#include <vector>

struct KeyAction
{
    enum Kind
    {
        Down,
        Up,
        Text,
        WaitFrames,
        WaitSeconds,
        Say,
    };
    Kind kind = Say;
    // The key, the character or the words.
    std::string text;
    int frames = 0;
    float seconds = 0;
};

class CKeyScript
{
public:
    using KeyNameTest = std::function<bool(const std::string& name)>;
    using Perform = std::function<void(const KeyAction& action)>;

    // false, with "line N: ..." in error and no actions, for a script with a
    // mistake: a test must not play on with a different game.
    bool Parse(const std::string& script, const KeyNameTest& isKey, std::string& error);
    const std::vector<KeyAction>& Actions() const { return m_actions; }
    bool IsDone() const { return m_saidDone; }

    // One frame: performs the key, text and say actions that are due, in
    // order, up to a wait that has not passed yet.
    void Advance(float elapsed, const Perform& perform);

private:
    bool ParseLine(const std::string& line, const KeyNameTest& isKey, std::string& error);
    // Whether the wait at m_next is over, counting this frame unless it is
    // the frame that reached it.
    bool WaitOver(float elapsed);

    std::vector<KeyAction> m_actions;
    std::size_t m_next = 0;
    bool m_waiting = false;
    int m_framesWaited = 0;
    float m_secondsWaited = 0;
    bool m_saidDone = false;
};
