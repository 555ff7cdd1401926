/*
 * Turns the text of a script into one flat list of actions, then plays that list with a cursor
 * that keeps its place between frames. Parsing breaks press, hold and type into key or text
 * actions with waits between them, so playing knows just two cases: perform at once, or stay at a
 * wait. Parse comes first and also resets all playing state; after it, Advance is meant to be
 * called once a frame.
 */
#include "tests/e2e/keyscript/KeyScript.h"

#include <cstdlib>
#include <sstream>

namespace
{
const char* const WaitUsage = "wait takes frames (12) or seconds (2.5s)";
const char* const HoldUsage = "hold takes a time (12 or 2.5s), then a key";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Takes digits and at most one point, so "2.5", ".5" and "5." pass but "-1" and "1e3" do not; no
// wait can be negative.
bool IsNumber(const std::string& text, bool allowPoint)
{
    if (text.empty() || text == ".")
        return false;
    bool point = false;
    for (char c : text)
    {
        if (c == '.' && allowPoint && !point)
            point = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "12" is frames, "2.5s" seconds; false for anything else.
bool ParseTime(const std::string& word, KeyAction& wait)
{
    if (IsNumber(word, false))
    {
        wait.kind = KeyAction::WaitFrames;
        wait.frames = std::atoi(word.c_str());
        return true;
    }
    if (word.size() > 1 && word.back() == 's' && IsNumber(word.substr(0, word.size() - 1), true))
    {
        wait.kind = KeyAction::WaitSeconds;
        // strtof stops at the trailing "s", so the whole word can be passed: "2.5s" gives 2.5.
        wait.seconds = std::strtof(word.c_str(), nullptr);
        return true;
    }
    return false;
}

KeyAction Action(KeyAction::Kind kind, const std::string& text)
{
    KeyAction action;
    action.kind = kind;
    action.text = text;
    return action;
}

KeyAction OneFrame()
{
    KeyAction wait;
    wait.kind = KeyAction::WaitFrames;
    wait.frames = 1;
    return wait;
}
} // namespace

bool CKeyScript::Parse(const std::string& script, const KeyNameTest& isKey, std::string& error)
{
    *this = CKeyScript();
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (!ParseLine(Trimmed(line), isKey, error))
        {
            error = "line " + std::to_string(number) + ": " + error;
            // Lines before the faulty one have already added their actions; they are dropped so
            // that no half script can be played.
            m_actions.clear();
            return false;
        }
    }
    return true;
}

bool CKeyScript::ParseLine(const std::string& line, const KeyNameTest& isKey, std::string& error)
{
    if (line.empty() || line[0] == '#')
        return true;
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    // Without the npos check, npos + 1 would wrap to 0 and a bare "wait" would get itself as its
    // argument.
    const std::string rest = space == std::string::npos ? "" : Trimmed(line.substr(space + 1));

    auto knownKey = [&](const std::string& name, const char* usage)
    {
        if (name.empty())
            error = usage;
        else if (!isKey(name))
            error = "no key is called '" + name + "'";
        else
            return true;
        return false;
    };

    if (command == "wait")
    {
        KeyAction wait;
        if (!ParseTime(rest, wait))
        {
            error = WaitUsage;
            return false;
        }
        m_actions.push_back(wait);
    }
    else if (command == "press" || command == "hold")
    {
        const bool hold = command == "hold";
        KeyAction wait = OneFrame();
        std::string key = rest;
        if (hold)
        {
            // Only the first space splits, so key names may hold spaces: "hold 12 Left Ctrl" gives
            // 12 frames and "Left Ctrl". Without a space the key stays empty and knownKey reports
            // the usage.
            const std::size_t gap = rest.find(' ');
            if (!ParseTime(rest.substr(0, gap), wait))
            {
                error = HoldUsage;
                return false;
            }
            key = gap == std::string::npos ? "" : Trimmed(rest.substr(gap + 1));
        }
        if (!knownKey(key, hold ? "hold takes a key" : "press takes a key"))
            return false;
        m_actions.push_back(Action(KeyAction::Down, key));
        m_actions.push_back(wait);
        m_actions.push_back(Action(KeyAction::Up, key));
    }
    else if (command == "type")
    {
        // Each character is followed by a one-frame wait, the last one too: "a=1" becomes six
        // actions. Spaces inside the text are kept, those around it are already trimmed.
        for (char c : rest)
        {
            m_actions.push_back(Action(KeyAction::Text, std::string(1, c)));
            m_actions.push_back(OneFrame());
        }
    }
    else if (command == "say")
    {
        m_actions.push_back(Action(KeyAction::Say, rest));
    }
    else
    {
        error = "unknown command '" + command + "'";
        return false;
    }
    return true;
}

bool CKeyScript::WaitOver(float elapsed)
{
    const KeyAction& wait = m_actions[m_next];
    // The first call for a wait only zeroes the counters. "wait 1" thus holds at 0 frames, then
    // ends in the next call at 1, while "wait 0" is over at once.
    if (!m_waiting)
    {
        m_waiting = true;
        m_framesWaited = 0;
        m_secondsWaited = 0;
    }
    else
    {
        ++m_framesWaited;
        m_secondsWaited += elapsed;
    }
    const bool over = wait.kind == KeyAction::WaitFrames ? m_framesWaited >= wait.frames
                                                         : m_secondsWaited >= wait.seconds;
    // Cleared so that the next wait in the list starts its own count.
    if (over)
        m_waiting = false;
    return over;
}

void CKeyScript::Advance(float elapsed, const Perform& perform)
{
    // Returning at an unfinished wait leaves m_next on it, and the next frame resumes there. Once
    // a wait is over, the actions behind it run in the same frame, so a second press goes down in
    // the frame that releases the first.
    for (; m_next < m_actions.size(); ++m_next)
    {
        const KeyAction& action = m_actions[m_next];
        const bool isWait =
            action.kind == KeyAction::WaitFrames || action.kind == KeyAction::WaitSeconds;
        if (!isWait)
            perform(action);
        else if (!WaitOver(elapsed))
            return;
    }
    // Reached only when no action is left; the flag keeps later frames from saying it again. An
    // empty script says it in its first frame.
    if (!m_saidDone)
    {
        m_saidDone = true;
        perform(Action(KeyAction::Say, "done"));
    }
}
