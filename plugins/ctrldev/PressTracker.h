#pragma once
// What is held and what was pressed, by binding, with the rule that makes one
// press do one thing: the presses that arrive between two frames belong to
// the next frame, and each is reported once in it, to the first question
// that matches it (a key's code or any binding it stands for), and to no
// later one. A press not asked for in its frame is gone with it. Held state
// is separate and lasts until the input is let go.
//
// An input comes from a source (0 the keyboard and mouse, else a pad) and may
// stand for further bindings: a pad's d-pad up is also the Up key.

#include <vector>

class CPressTracker
{
public:
    struct Held
    {
        int source;
        int binding;
        std::vector<int> aliases;
    };

    // A press, unless the input is held already (a repeat).
    void Down(int source, int binding, const std::vector<int>& aliases = {});
    // false when the input was not held.
    bool Up(int source, int binding);
    // Lets go of everything (the window lost the focus); returns what was held.
    std::vector<Held> UpAll();

    // The presses since the last call become this frame's; older ones go.
    void NextFrame();
    // true once for a press of this frame that matches the binding.
    bool TakePress(int binding);
    // The first press of this frame not yet reported (its own binding), 0 if none.
    int TakeAnyPress();
    bool IsDown(int binding) const;

private:
    struct Press
    {
        int binding;
        std::vector<int> aliases;
        bool taken;
    };
    static bool Matches(int binding, const std::vector<int>& aliases, int wanted);

    std::vector<Held> m_held;
    std::vector<Press> m_incoming;
    std::vector<Press> m_frame;
};
