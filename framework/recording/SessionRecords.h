#pragma once
/// \file
/// What a recorded session holds: a header, then one record per pass of the
/// main loop with everything the game read from the world in that pass (the
/// clock, focus and console changes, the input it asked about and the answers
/// it got) and the digests of its play state taken in it. SessionFormat.h
/// turns these into bytes and back; the layout is in recording/README.md.

#include "platform/Export.h"

#include <cstdint>
#include <string>
#include <vector>

/// The session's start: what the game began with.
struct SessionHeader
{
    /// The format version the file was written in (the writer puts its own).
    std::uint16_t formatVersion = 0;
    /// The game's name and version ("Ambrel 1.0").
    std::string program;
    std::uint32_t seed = 0;
    /// Simulation steps between two digests.
    std::uint32_t digestInterval = 0;
    /// The names of the digest's field groups, in the order of its values.
    std::vector<std::string> digestGroups;
    /// The game's settings as it started with them, in its own format.
    std::vector<std::uint8_t> settings;
};

/// Something that happened to the loop outside the input device.
enum class SessionEventKind : std::uint8_t
{
    FocusGained = 1,
    FocusLost = 2,
    ConsoleOpened = 3,
    ConsoleClosed = 4,
    /// A line the console executed (the text).
    ConsoleLine = 5,
};

struct SessionEvent
{
    SessionEventKind kind = SessionEventKind::FocusGained;
    std::string text;

    bool operator==(const SessionEvent& other) const
    {
        return kind == other.kind && text == other.text;
    }
};

/// A message the input device handed to the game's receivers.
struct InputMessage
{
    std::int32_t type = 0;
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;

    bool operator==(const InputMessage& other) const
    {
        return type == other.type && param1 == other.param1 && param2 == other.param2;
    }
};

/// The questions the game may ask the input device, one per operation of
/// IInputDevice that answers.
enum class InputQuery : std::uint8_t
{
    WasKeyPressed = 1,
    KeyToBinding = 2,
    IsBindingDown = 3,
    WasBindingPressed = 4,
    GetPressedBinding = 5,
    AcceptBinding = 6,
    GetBindingName = 7,
    IsShiftDown = 8,
};
constexpr int InputQueryCount = 8;

/// Whether the question's answers are true or false (0 or 1), rather than a
/// number or a name.
KORVEX_API bool IsYesNoQuery(InputQuery query);

/// One answer: a number (a truth value is 0 or 1), or GetBindingName's text.
struct InputAnswer
{
    std::int32_t value = 0;
    std::string text;

    bool IsNothing() const { return value == 0 && text.empty(); }
    bool operator==(const InputAnswer& other) const
    {
        return value == other.value && text == other.text;
    }
};

/// Everything one question (the operation and its argument) was answered in a
/// pass, in the order it was asked. A pass keeps only questions that got at
/// least one answer other than nothing (false, 0, no text): whatever the
/// recording does not hold was answered nothing.
struct InputAnswers
{
    InputQuery query = InputQuery::WasKeyPressed;
    std::int32_t argument = 0;
    std::vector<InputAnswer> answers;
    /// Where each answer's value begins in the file, as the reader found it;
    /// for tools that look at or change one answer. The writer ignores it.
    std::vector<std::size_t> offsets;

    bool operator==(const InputAnswers& other) const
    {
        return query == other.query && argument == other.argument && answers == other.answers;
    }
};

/// The play state's digest after a step: one value per field group.
struct DigestRecord
{
    std::uint64_t step = 0;
    std::vector<std::uint64_t> values;

    bool operator==(const DigestRecord& other) const
    {
        return step == other.step && values == other.values;
    }
};

/// One pass of the main loop, with what happened since the pass before.
struct KORVEX_API PassRecord
{
    /// Every reading of the loop's clock, in order: the pass's own comes
    /// last; any before it restarted the loop's clocks (the window regained
    /// the focus, the loop began).
    std::vector<float> clock;
    std::vector<SessionEvent> events;
    std::vector<InputMessage> messages;
    std::vector<InputAnswers> answers;
    std::vector<DigestRecord> digests;

    bool operator==(const PassRecord& other) const;
};
