/*
 * Turns the bytes of a recorded session back into its header and then one PassRecord per ReadPass
 * call. ReadHeader has to come first, because the number of digest groups it finds fixes the size
 * of a digest record. ReadPass chooses by the tag byte between a compact pass, which holds one
 * clock reading, and a full pass, whose payload ReadPayload splits into its fields. Clock
 * readings, repeated answers and digest steps are stored relative to what came before, so passes
 * decode in file order and share that running state. Reads go through a bounded CCursor, whose
 * first problem becomes the text given to Fail, and after Fail no further pass is handed out.
 */
#include "framework/recording/SessionBytes.h"
#include "framework/recording/SessionFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace SessionBytes;

namespace
{
// The magic, two bytes of format version and four bytes of header length come first; the header's
// own fields begin at this offset.
constexpr std::size_t HeaderStart = sizeof(SessionMagic) + 2 + 4;
// A clock step's change can never be larger: readings are 32-bit patterns.
constexpr std::int64_t MaxClockChange = std::int64_t(1) << 34;

// The parameters widen the arguments to unsigned long long, so a format has to use ll conversions
// (%llu, %llX) even for a byte. Arguments the format does not name are ignored.
std::string Printed(const char* format, unsigned long long a, unsigned long long b = 0,
                    unsigned long long c = 0)
{
    // snprintf cuts off what does not fit, so text of open length is joined on by the callers
    // instead of being passed through here.
    char text[200];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}
} // namespace

// Reads within [begin, end) of the bytes; every read that would pass the end
// fails and says what it was reading.
class CSessionDecoder::CCursor
{
public:
    // The bytes are not copied and must outlive the cursor, and begin must not lie past end, or
    // Left would wrap round. Offsets count from the start of data, not from begin, so problems
    // name positions in the whole file.
    CCursor(const std::uint8_t* data, std::size_t begin, std::size_t end)
        : m_data(data), m_offset(begin), m_end(end)
    {
    }

    std::size_t Offset() const { return m_offset; }
    std::size_t Left() const { return m_end - m_offset; }
    const std::string& Problem() const { return m_problem; }
    // Whether a read failed for want of bytes rather than for what they held.
    bool RanOut() const { return m_ranOut; }

    bool Byte(std::uint8_t& value, const char* what)
    {
        if (Left() < 1)
            return Lack(what);
        value = m_data[m_offset++];
        return true;
    }

    // Little-endian: the bytes 34 12 give 0x1234. A value of more than 8 bytes would not fit the
    // shifts.
    bool Fixed(std::uint64_t& value, int bytes, const char* what)
    {
        if (Left() < static_cast<std::size_t>(bytes))
            return Lack(what);
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(m_data[m_offset + i]) << (8 * i);
        m_offset += static_cast<std::size_t>(bytes);
        return true;
    }

    // Seven bits a byte, lowest first, with the top bit set while more follow: AC 02 gives 0x2C +
    // (2 << 7) = 300.
    bool Varint(std::uint64_t& value, const char* what)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            std::uint8_t byte = 0;
            if (!Byte(byte, what))
                return false;
            // The tenth byte has room for bit 63 alone, so anything above 1 would lose bits in the
            // shift below.
            if (shift == 63 && byte > 1)
                return Bad(std::string(what) + " is a number too large");
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return Bad(std::string(what) + " is a number too large");
    }

    // Zigzag keeps small negative numbers short: raw 0, 1, 2, 3 come out as 0, -1, 1, -2.
    bool Signed(std::int64_t& value, const char* what)
    {
        std::uint64_t raw = 0;
        if (!Varint(raw, what))
            return false;
        value = UnZigZag(raw);
        return true;
    }

    bool Signed32(std::int32_t& value, const char* what)
    {
        std::int64_t wide = 0;
        if (!Signed(wide, what))
            return false;
        if (wide < INT32_MIN || wide > INT32_MAX)
            return Bad(std::string(what) + " is out of range");
        value = static_cast<std::int32_t>(wide);
        return true;
    }

    // A count of things that each take at least unitBytes of what is left.
    bool Count(std::uint64_t& count, std::size_t unitBytes, const char* what)
    {
        if (!Varint(count, what))
            return false;
        // Dividing what is left, instead of multiplying the count, cannot overflow. It also bounds
        // the callers' loops by the real size of the data; unitBytes must not be 0.
        if (count > Left() / unitBytes)
            return Bad(Printed("%llu ", count) + what + " claim more than the " +
                       Printed("%llu bytes left", Left()));
        return true;
    }

    bool Text(std::string& text, std::size_t most, const char* what)
    {
        std::uint64_t length = 0;
        if (!Varint(length, what))
            return false;
        // The limit is tested before the bytes left, so an oversized length counts as damage and
        // not as running out. Both tests come before the copy, so a false length never makes it
        // allocate.
        if (length > most)
            return Bad(std::string(what) + Printed(" is %llu bytes long (at most %llu)", length,
                                                   static_cast<unsigned long long>(most)));
        if (length > Left())
            return Lack(what);
        text.assign(reinterpret_cast<const char*>(m_data + m_offset),
                    static_cast<std::size_t>(length));
        m_offset += static_cast<std::size_t>(length);
        return true;
    }

    bool Bytes(std::vector<std::uint8_t>& bytes, std::size_t count, const char* what)
    {
        if (count > Left())
            return Lack(what);
        bytes.assign(m_data + m_offset, m_data + m_offset + count);
        m_offset += count;
        return true;
    }

    // Keeps the first problem only, since later ones merely follow from it. The offset is where
    // the cursor stands now, which is behind a value that was read whole and then refused. The
    // result is false so that callers can return it directly.
    bool Bad(const std::string& problem)
    {
        if (m_problem.empty())
            m_problem = Printed("byte %llu: ", m_offset) + problem;
        return false;
    }

private:
    bool Lack(const char* what)
    {
        // Has to be set before Bad fills in the problem; afterwards the test for an empty one
        // would fail each time.
        m_ranOut = m_problem.empty();
        return Bad(std::string(what) + " is missing");
    }

    const std::uint8_t* m_data;
    std::size_t m_offset;
    std::size_t m_end;
    std::string m_problem;
    bool m_ranOut = false;
};

// The error text doubles as state: once m_finished is set, ReadPass takes an empty m_error for a
// proper end, so an error given here must not be empty.
CSessionDecoder::Result CSessionDecoder::Fail(const std::string& error)
{
    m_error = error;
    m_finished = true;
    return Result::Damaged;
}

bool CSessionDecoder::FailHeader(const std::string& error)
{
    Fail(error);
    return false;
}

bool CSessionDecoder::ReadHeader(SessionHeader& header)
{
    // Set even when the header turns out bad. ReadPass still refuses to go on then, because
    // FailHeader has marked the decoder finished.
    m_headerRead = true;
    if (m_size == 0)
        return FailHeader("is empty: no recording was written into it");
    // Compares only as many bytes as there are. A file of two bytes that match the magic's start
    // is thus reported as cut short, while one with other bytes is no session at all.
    const std::size_t magicBytes = std::min(m_size, sizeof(SessionMagic));
    if (std::memcmp(m_data, SessionMagic, magicBytes) != 0)
        return FailHeader("is not a recorded session (it does not begin as one does)");
    if (m_size < HeaderStart)
        return FailHeader("is cut short in its header");

    CCursor start(m_data, sizeof(SessionMagic), HeaderStart);
    std::uint64_t version = 0;
    std::uint64_t length = 0;
    // The results can go unchecked: the size test above has made sure that these six bytes exist.
    start.Fixed(version, 2, "the format version");
    start.Fixed(length, 4, "the header's length");
    if (version == 0)
        return FailHeader("is damaged: it names format version 0");
    // Judged before the length and the fields, so a file of a newer format is named as such and
    // not reported as damaged.
    if (version > SessionFormatVersion)
        return FailHeader(Printed("was recorded by a newer version of the game (recording "
                                  "format %llu; this one reads format %llu)",
                                  version, SessionFormatVersion));
    if (length > MaxSessionHeaderBytes)
        return FailHeader(Printed("is damaged: its header claims %llu bytes", length));
    if (length > m_size - HeaderStart)
        return FailHeader("is cut short in its header");

    // The cursor ends where the header claims to end, so no field can read on into the first pass.
    CCursor in(m_data, HeaderStart, HeaderStart + static_cast<std::size_t>(length));
    std::uint64_t seed = 0;
    std::uint64_t interval = 0;
    std::uint64_t groups = 0;
    std::uint64_t settings = 0;
    SessionHeader read;
    read.formatVersion = static_cast<std::uint16_t>(version);
    // From here on whole stays false after the first failure and each later step is skipped,
    // leaving the cursor's problem to name the field that broke.
    bool whole = in.Text(read.program, MaxProgramNameBytes, "the game's name") &&
                 in.Fixed(seed, 4, "the seed") && in.Fixed(interval, 4, "the digest interval") &&
                 in.Count(groups, 1, "digest groups");
    if (whole && interval > MaxDigestInterval)
        whole = in.Bad(Printed("a digest every %llu steps is too rare", interval));
    if (whole && groups > MaxDigestGroups)
        whole = in.Bad(Printed("%llu digest groups are too many", groups));
    for (std::uint64_t i = 0; whole && i < groups; ++i)
    {
        std::string name;
        whole = in.Text(name, MaxDigestGroupNameBytes, "a digest group's name");
        if (whole && name.empty())
            whole = in.Bad("a digest group has no name");
        read.digestGroups.push_back(name);
    }
    whole = whole && in.Varint(settings, "the settings' length");
    if (whole && settings > MaxSettingsBytes)
        whole = in.Bad(Printed("the settings claim %llu bytes", settings));
    whole = whole && in.Bytes(read.settings, static_cast<std::size_t>(settings), "the settings");
    // Bytes left over mean that the length and the fields disagree, which is refused like a
    // missing field.
    if (whole && in.Left() != 0)
        whole = in.Bad(Printed("the header has %llu bytes more than its fields", in.Left()));
    if (!whole)
        return FailHeader("is damaged in its header, at " + in.Problem());

    read.seed = static_cast<std::uint32_t>(seed);
    read.digestInterval = static_cast<std::uint32_t>(interval);
    // The caller's header is written only now, so it is unchanged after any failure.
    header = read;
    // ReadDigests depends on this: a digest record does not say how many values it holds.
    m_groups = header.digestGroups.size();
    m_offset = HeaderStart + static_cast<std::size_t>(length);
    return true;
}

CSessionDecoder::Result CSessionDecoder::ReadPass(PassRecord& pass)
{
    // Further calls after the end or a failure repeat the same result and read nothing.
    if (m_finished)
        return m_error.empty() ? Result::End : Result::Damaged;
    if (!m_headerRead)
        return Fail("is read without its header");
    // The bytes stop between two passes without an end mark. That is still an end, but
    // m_sawEndMark is not set here, which tells it from a recording that was closed.
    if (m_offset == m_size)
    {
        m_finished = true;
        return Result::End;
    }
    const std::uint8_t tag = m_data[m_offset];
    const unsigned long long number = m_passes + 1;
    // Nothing behind the end mark is looked at.
    if (tag == EndTag)
    {
        m_sawEndMark = true;
        m_finished = true;
        return Result::End;
    }

    PassRecord read;
    if ((tag & ShortPassBit) != 0 || tag == ClockPassTag || tag == ClockPassSameAnswersTag)
    {
        // A pass of its clock reading alone.
        std::uint64_t change = tag & ShortPassClockMask;
        CCursor in(m_data, m_offset + 1, m_size);
        // A one-byte pass has its change in the low six bits, so the cursor reads nothing: 0xC2 is
        // change 2, unzigzagged to +1, with the answers as before; 0x83 is -2 without answers. The
        // two clock tags have a varint behind them, which replaces the masked value.
        if ((tag & ShortPassBit) == 0 && !in.Varint(change, "a clock reading"))
            return in.RanOut()
                       ? Fail(Printed("is cut short: pass %llu, from byte %llu on, is "
                                      "not whole",
                                      number, m_offset))
                       : Fail(Printed("is damaged in pass %llu, at ", number) + in.Problem());
        std::string problem;
        // The single reading is also the pass's last, so the limit on one pass's time applies to
        // it.
        if (!TakeReading(UnZigZag(change), true, read.clock, problem))
            return Fail(Printed("is damaged in pass %llu, at byte %llu: ", number, m_offset) +
                        problem);
        if ((tag & ShortPassBit) != 0 ? (tag & ShortPassSameAnswers) != 0
                                      : tag == ClockPassSameAnswersTag)
            read.answers = m_previousAnswers;
        // Stored even when empty: after a pass without answers, a following "same answers" means
        // none, not those of an earlier pass.
        m_previousAnswers = read.answers;
        m_offset = in.Offset();
        ++m_passes;
        pass = std::move(read);
        return Result::Pass;
    }
    if (tag != PassTag)
        return Fail(Printed("is damaged at byte %llu: a record of no known kind (0x%02llX), "
                            "where pass %llu should begin",
                            m_offset, tag, number));

    CCursor lead(m_data, m_offset + 1, m_size);
    std::uint64_t length = 0;
    const bool lengthRead = lead.Varint(length, "the pass's length");
    // A varint too large for 64 bits fails without running out and is treated as a length over the
    // limit; one that merely stops early falls to the test below.
    if ((lengthRead && length > MaxSessionRecordBytes) || (!lengthRead && !lead.RanOut()))
        return Fail(Printed("is damaged at byte %llu: pass %llu claims more than %llu bytes",
                            m_offset, number, MaxSessionRecordBytes));
    if (!lengthRead || length > lead.Left())
        return Fail(
            Printed("is cut short: pass %llu, from byte %llu on, is not whole", number, m_offset));

    const std::size_t end = lead.Offset() + static_cast<std::size_t>(length);
    CCursor in(m_data, lead.Offset(), end);
    bool whole = ReadPayload(in, read);
    if (whole && in.Left() != 0)
        whole = in.Bad(Printed("the pass has %llu bytes more than its fields", in.Left()));
    // The clock, answers and step state may already have moved on when a later field fails. That
    // does no harm because Fail ends the decoding, so the half-advanced state is not used again.
    if (!whole)
        return Fail(Printed("is damaged in pass %llu, at ", number) + in.Problem());
    m_offset = end;
    ++m_passes;
    pass = std::move(read);
    return Result::Pass;
}

bool CSessionDecoder::ReadPayload(CCursor& in, PassRecord& pass)
{
    std::uint64_t readings = 0;
    if (!in.Count(readings, 1, "clock readings"))
        return false;
    if (readings == 0)
        return in.Bad("the pass has no clock reading");
    // The order of these calls is the order of the fields in the payload, and && stops at the
    // first that fails.
    return ReadClock(in, pass.clock, readings) && ReadEvents(in, pass.events) &&
           ReadMessages(in, pass.messages) && ReadAnswers(in, pass.answers) &&
           ReadDigests(in, pass.digests);
}

bool CSessionDecoder::ReadClock(CCursor& in, std::vector<float>& clock, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::int64_t change = 0;
        if (!in.Signed(change, "a clock reading"))
            return false;
        std::string problem;
        if (!TakeReading(change, i + 1 == count, clock, problem))
            return in.Bad(problem);
    }
    return true;
}

// Stores the change of the change between float bit patterns. Patterns of non-negative floats sort
// as their values do, so an even frame rate gives changes near 0. With the last pattern at 1000
// and the last delta 10, a change of -2 makes the delta 8 and the pattern 1008.
bool CSessionDecoder::TakeReading(std::int64_t change, bool last, std::vector<float>& clock,
                                  std::string& problem)
{
    if (change > MaxClockChange || change < -MaxClockChange)
    {
        problem = "a clock reading out of range";
        return false;
    }
    // Cannot overflow: an accepted delta lies between two 32-bit patterns, and the change has just
    // been limited.
    const std::int64_t delta = m_previousDelta + change;
    const std::int64_t bits = static_cast<std::int64_t>(m_previousBits) + delta;
    if (bits < 0 || bits > std::int64_t(UINT32_MAX))
    {
        problem = "a clock reading out of range";
        return false;
    }
    const std::uint32_t pattern = static_cast<std::uint32_t>(bits);
    float value = 0.0f;
    std::memcpy(&value, &pattern, sizeof(value));
    // Must come before the comparisons below, which a NaN would slip through because they are
    // false for it.
    if (!std::isfinite(value) || value < 0.0f)
    {
        problem = "a clock reading that is no time";
        return false;
    }
    // Equal readings are allowed. The first reading of the file has nothing to be compared with.
    if (m_anyReading && value < m_lastReading)
    {
        problem = "the clock goes back";
        return false;
    }
    // The pass's own reading, its last, gives the frame's time since the
    // reading before it; readings before it (the loop's clocks restarted)
    // may jump on by any time spent away.
    if (last && m_anyReading && value - m_lastReading > MaxPassSeconds)
    {
        problem = Printed("the clock moves on by more than %llu s in one pass",
                          static_cast<unsigned long long>(MaxPassSeconds));
        return false;
    }
    // Reached only by an accepted reading. These values carry over into the next pass, whose first
    // change builds on them.
    m_previousBits = pattern;
    m_previousDelta = delta;
    m_anyReading = true;
    m_lastReading = value;
    clock.push_back(value);
    return true;
}

bool CSessionDecoder::ReadEvents(CCursor& in, std::vector<SessionEvent>& events)
{
    std::uint64_t count = 0;
    if (!in.Count(count, 1, "events"))
        return false;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint8_t kind = 0;
        if (!in.Byte(kind, "an event"))
            return false;
        // Checked before the cast, and as a range: a kind added outside FocusGained to ConsoleLine
        // would be refused until these bounds change.
        if (kind < static_cast<std::uint8_t>(SessionEventKind::FocusGained) ||
            kind > static_cast<std::uint8_t>(SessionEventKind::ConsoleLine))
            return in.Bad(Printed("an event of no known kind (%llu)", kind));
        SessionEvent event;
        event.kind = static_cast<SessionEventKind>(kind);
        if (event.kind == SessionEventKind::ConsoleLine &&
            !in.Text(event.text, MaxSessionRecordBytes, "a console line"))
            return false;
        events.push_back(std::move(event));
    }
    return true;
}

bool CSessionDecoder::ReadMessages(CCursor& in, std::vector<InputMessage>& messages)
{
    std::uint64_t count = 0;
    // A message is three varints of at least one byte each.
    if (!in.Count(count, 3, "input messages"))
        return false;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        InputMessage message;
        if (!in.Signed32(message.type, "an input message's type") ||
            !in.Signed32(message.param1, "an input message's first value") ||
            !in.Signed32(message.param2, "an input message's second value"))
            return false;
        messages.push_back(message);
    }
    return true;
}

bool CSessionDecoder::ReadAnswers(CCursor& in, std::vector<InputAnswers>& answers)
{
    std::uint8_t mode = 0;
    if (!in.Byte(mode, "the answers"))
        return false;
    // The copy includes the offsets, which keep pointing at the pass where the answers were
    // listed. The count below stays 0, so the loop does not run.
    if (mode == AnswersAsBefore)
        answers = m_previousAnswers;
    else if (mode != AnswersNone && mode != AnswersListed)
        return in.Bad(Printed("answers given in no known way (%llu)", mode));

    std::uint64_t count = 0;
    if (mode == AnswersListed && !in.Count(count, 3, "questions"))
        return false;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        InputAnswers asked;
        std::uint8_t query = 0;
        std::uint64_t times = 0;
        if (!in.Byte(query, "a question"))
            return false;
        if (query < 1 || query > InputQueryCount)
            return in.Bad(Printed("a question of no known kind (%llu)", query));
        asked.query = static_cast<InputQuery>(query);
        if (!in.Signed32(asked.argument, "a question's argument") || !in.Count(times, 1, "answers"))
            return false;
        if (times == 0)
            return in.Bad("a question without an answer");
        for (std::uint64_t t = 0; t < times; ++t)
        {
            InputAnswer answer;
            // Taken before the answer is read, so offsets[i] is the file position where answers[i]
            // begins.
            asked.offsets.push_back(in.Offset());
            std::uint8_t yesNo = 0;
            if (asked.query == InputQuery::GetBindingName)
            {
                if (!in.Text(answer.text, MaxSessionRecordBytes, "a binding's name"))
                    return false;
            }
            else if (IsYesNoQuery(asked.query))
            {
                if (!in.Byte(yesNo, "an answer"))
                    return false;
                if (yesNo > 1)
                    return in.Bad(Printed("a yes-or-no answer of %llu", yesNo));
                answer.value = yesNo;
            }
            else if (!in.Signed32(answer.value, "an answer"))
                return false;
            asked.answers.push_back(std::move(answer));
        }
        answers.push_back(std::move(asked));
    }
    // Runs for each of the three modes, so a pass with no answers clears what the next one could
    // repeat.
    m_previousAnswers = answers;
    return true;
}

bool CSessionDecoder::ReadDigests(CCursor& in, std::vector<DigestRecord>& digests)
{
    std::uint64_t count = 0;
    // The least a digest takes is one byte of step and eight for each group: 17 bytes with two
    // groups.
    if (!in.Count(count, 1 + 8 * m_groups, "digests"))
        return false;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        DigestRecord digest;
        std::uint64_t after = 0;
        if (!in.Varint(after, "a digest's step"))
            return false;
        // Steps are stored as distances. Refusing 0 keeps them strictly rising, and the upper
        // bound keeps the sum from wrapping: after step 120, a distance of 60 gives 180.
        if (after == 0 || after > UINT64_MAX - m_lastStep)
            return in.Bad(Printed("a digest %llu steps after the one before", after));
        digest.step = m_lastStep + after;
        // Kept across passes, so the first digest of a pass counts from the last one of an earlier
        // pass.
        m_lastStep = digest.step;
        for (std::size_t g = 0; g < m_groups; ++g)
        {
            std::uint64_t value = 0;
            if (!in.Fixed(value, 8, "a digest's value"))
                return false;
            digest.values.push_back(value);
        }
        digests.push_back(std::move(digest));
    }
    return true;
}
