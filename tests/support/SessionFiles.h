#pragma once
// Recorded sessions made and taken apart byte by byte, for the suites that
// test the recording, the replay and the program's answer to bad files:
// a small whole recording, the same made wrong in every way a reader must
// refuse, and a recording read back pass by pass (where each answer lies in
// the file, which step each pass checked).

#include "framework/recording/SessionRecords.h"
#include "tests/support/Bytes.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The bytes a recorder writes for these, with the end mark or without it.
Bytes EncodeSession(const SessionHeader& header, const std::vector<PassRecord>& passes,
                    bool endMark = true);

// A few passes of every kind: clock readings, the focus, the console,
// input messages, answers, digests. No game's: it replays in no program.
SessionHeader SmallHeader();
std::vector<PassRecord> SmallPasses();

struct DamagedSession
{
    const char* name;
    Bytes bytes;
    // Part of the sentence a reader must give.
    const char* said;
};
// For GoogleTest's names of the cases.
inline void PrintTo(const DamagedSession& damaged, std::ostream* out)
{
    *out << damaged.name;
}

// The small recording made wrong: empty, foreign, of a newer format, cut
// short in its header and inside a pass, with a length, a count or a value
// that is not possible.
std::vector<DamagedSession> DamagedSessions();

struct ReadBackSession
{
    SessionHeader header;
    std::vector<PassRecord> passes;
    // Empty when the bytes read whole.
    std::string error;
    bool endMark = false;
};
ReadBackSession ReadSessionBytes(const Bytes& bytes);

// The step of the first digest taken in the pass (0-based) or after it; 0
// when there is none.
std::uint64_t FirstCheckFrom(const ReadBackSession& session, std::size_t pass);
