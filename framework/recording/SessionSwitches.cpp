/*
 * Turns the argument list into a SessionSwitches, then starts a recording or a replay from it.
 * Parsing works in two stages: a loop reads name and value pairs in whatever order they come, and
 * the rules between switches are checked once all are known. Run ReadSessionSwitches first and go
 * on only if it returns true, because ApplySessionSwitches checks no combinations itself. After a
 * failure the fields read so far stay set.
 */
#include "framework/recording/SessionSwitches.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float FastestSpeed = 1000.0f;

bool ReadWhole(const std::string& text, unsigned long long most, unsigned long long& value)
{
    // strtoull would skip leading spaces and take a sign, turning "-1" into 18446744073709551615,
    // so the first character must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    // strtoull reports overflow only through errno and never clears it, so an older error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value <= most;
}

bool ReadSpeed(const std::string& text, float& speed)
{
    // strtod reads nothing from an empty text and leaves end at the terminator, which would pass
    // below as speed 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // NaN compares false with both bounds, so only isfinite keeps it out.
    if (*end != '\0' || !std::isfinite(value) || value < 0 || value > FastestSpeed)
        return false;
    speed = static_cast<float>(value);
    return true;
}
} // namespace

bool ReadSessionSwitches(const std::vector<std::string>& arguments, SessionSwitches& switches,
                         std::string& error)
{
    // Remembers that the switch was given, since "--replay-speed 1" may leave the options looking
    // untouched.
    bool replayOption = false;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        if (name != "--record" && name != "--replay" && name != "--replay-speed" &&
            name != "--replay-until" && name != "--seed")
            continue;
        if (i + 1 >= arguments.size() || arguments[i + 1].empty())
        {
            error = name + " needs a value after it";
            return false;
        }
        // Steps over the value too, so it is never matched as a switch name. A repeated switch
        // overwrites the earlier value.
        const std::string& value = arguments[++i];
        unsigned long long number = 0;
        if (name == "--record")
            switches.recordPath = value;
        else if (name == "--replay")
            switches.replayPath = value;
        else if (name == "--replay-speed")
        {
            replayOption = true;
            if (!ReadSpeed(value, switches.replay.speed))
            {
                error = "--replay-speed takes a number from 0 (as fast as it goes) to 1000, not " +
                        value;
                return false;
            }
        }
        else if (name == "--replay-until")
        {
            replayOption = true;
            if (!ReadWhole(value, UINT64_MAX, number) || number == 0)
            {
                error = "--replay-until takes a step, a whole number from 1 on, not " + value;
                return false;
            }
            switches.replay.until = number;
        }
        else
        {
            if (!ReadWhole(value, UINT32_MAX, number))
            {
                error = "--seed takes a whole number from 0 to 4294967295, not " + value;
                return false;
            }
            switches.seed = static_cast<std::uint32_t>(number);
        }
    }
    if (!switches.recordPath.empty() && !switches.replayPath.empty())
    {
        error = "--record and --replay do not go together";
        return false;
    }
    if (replayOption && switches.replayPath.empty())
    {
        error = "--replay-speed and --replay-until go with --replay FILE";
        return false;
    }
    // Tests whether a seed was given, not its value, so "--seed 0" is refused here as well.
    if (switches.seed && !switches.replayPath.empty())
    {
        error = "--seed does not go with --replay: a replay takes the recording's seed";
        return false;
    }
    return true;
}

bool ApplySessionSwitches(const SessionSwitches& switches, CSession& session, std::string& error)
{
    // With both paths set, recording would win and the replay would be silently dropped.
    if (!switches.recordPath.empty())
        return session.Record(switches.recordPath, error);
    if (!switches.replayPath.empty())
        return session.Replay(switches.replayPath, switches.replay, error);
    return true;
}
