/*
 * Turns a session's header and then its passes into bytes, storing much of a pass as differences
 * from the ones before. A pass with one clock reading and nothing new besides takes a short form;
 * any other goes through the Put helpers into a payload stored behind its length. The last clock
 * bits and step, the last answers and the last digest step carry over between calls, so each pass
 * must be encoded once, in the order it is stored. Header comes first because it sets the group
 * count that Pass checks digests against.
 */
#include "foundation/Assert.h"
#include "framework/recording/SessionBytes.h"
#include "framework/recording/SessionFormat.h"

#include <cstring>

using namespace SessionBytes;

namespace
{
std::uint32_t BitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Nothing in the bytes marks which form was used: the query alone decides between text, one byte
// and a signed number, so a reader must choose by the same rule. A yes/no value shrinks to 0 or 1,
// so 5 is stored as 1.
void PutAnswer(std::vector<std::uint8_t>& out, InputQuery query, const InputAnswer& answer)
{
    if (query == InputQuery::GetBindingName)
        PutText(out, answer.text);
    else if (IsYesNoQuery(query))
        PutByte(out, answer.value != 0 ? 1 : 0);
    else
        PutSigned(out, answer.value);
}

void PutEvents(std::vector<std::uint8_t>& out, const std::vector<SessionEvent>& events)
{
    PutVarint(out, events.size());
    for (const SessionEvent& event : events)
    {
        PutByte(out, static_cast<std::uint8_t>(event.kind));
        if (event.kind == SessionEventKind::ConsoleLine)
            PutText(out, event.text);
    }
}

void PutMessages(std::vector<std::uint8_t>& out, const std::vector<InputMessage>& messages)
{
    PutVarint(out, messages.size());
    for (const InputMessage& message : messages)
    {
        PutSigned(out, message.type);
        PutSigned(out, message.param1);
        PutSigned(out, message.param2);
    }
}

void PutAnswerList(std::vector<std::uint8_t>& out, const std::vector<InputAnswers>& answers)
{
    PutVarint(out, answers.size());
    for (const InputAnswers& asked : answers)
    {
        PutByte(out, static_cast<std::uint8_t>(asked.query));
        PutSigned(out, asked.argument);
        PutVarint(out, asked.answers.size());
        for (const InputAnswer& answer : asked.answers)
            PutAnswer(out, asked.query, answer);
    }
}

void PutDigests(std::vector<std::uint8_t>& out, const std::vector<DigestRecord>& digests,
                std::uint64_t& lastStep)
{
    PutVarint(out, digests.size());
    for (const DigestRecord& digest : digests)
    {
        // lastStep is the encoder's own member, so gaps run on across passes: steps 600 and 1200
        // are stored as 600 and 600. It starts at 0, so a digest for step 0 fails here.
        KORVEX_ASSERT(digest.step > lastStep);
        PutVarint(out, digest.step - lastStep);
        lastStep = digest.step;
        for (std::uint64_t value : digest.values)
            PutFixed(out, value, 8);
    }
}
} // namespace

std::vector<std::uint8_t> CSessionEncoder::Header(const SessionHeader& header)
{
    std::vector<std::uint8_t> fields;
    PutText(fields, header.program.substr(0, MaxProgramNameBytes));
    PutFixed(fields, header.seed, 4);
    PutFixed(fields, header.digestInterval, 4);
    PutVarint(fields, header.digestGroups.size());
    for (const std::string& group : header.digestGroups)
    {
        KORVEX_ASSERT(group.size() <= MaxDigestGroupNameBytes);
        PutText(fields, group);
    }
    PutVarint(fields, header.settings.size());
    fields.insert(fields.end(), header.settings.begin(), header.settings.end());
    KORVEX_ASSERT(header.digestGroups.size() <= MaxDigestGroups);
    KORVEX_ASSERT(header.settings.size() <= MaxSettingsBytes);
    m_groups = header.digestGroups.size();

    std::vector<std::uint8_t> out(std::begin(SessionMagic), std::end(SessionMagic));
    PutFixed(out, SessionFormatVersion, 2);
    PutFixed(out, fields.size(), 4);
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

void CSessionEncoder::PutClock(std::vector<std::uint8_t>& out, float reading)
{
    // Readings rise by about a frame's time, so the bit patterns' steps
    // are nearly equal: what changes from one step to the next is small.
    const std::uint32_t bits = BitsOf(reading);
    // Widened to 64 bits so that a falling reading gives a negative step instead of wrapping.
    // Readings 1.0, 1.5 and 2.0 have the bits 0x3F800000, 0x3FC00000 and 0x40000000; both steps
    // are 0x400000, so the third stores 0.
    const std::int64_t delta = static_cast<std::int64_t>(bits) - m_previousBits;
    PutSigned(out, delta - m_previousDelta);
    m_previousBits = bits;
    m_previousDelta = delta;
}

std::vector<std::uint8_t> CSessionEncoder::Pass(const PassRecord& pass)
{
    // Two empty lists do not count as the same, since having no answers has its own encoding. An
    // empty pass also replaces the remembered answers, so the next pass that has some must list
    // them in full.
    const bool sameAnswers = !pass.answers.empty() && pass.answers == m_previousAnswers;
    const bool clockOnly = pass.clock.size() == 1 && pass.events.empty() && pass.messages.empty() &&
                           pass.digests.empty() && (pass.answers.empty() || sameAnswers);
    std::vector<std::uint8_t> out;
    if (clockOnly)
    {
        const std::uint32_t bits = BitsOf(pass.clock.front());
        const std::int64_t delta = static_cast<std::int64_t>(bits) - m_previousBits;
        const std::uint64_t change = ZigZag(delta - m_previousDelta);
        // The change shares its byte with the flag bits, so it must fit under the mask; a larger
        // one follows a tag byte instead.
        if (change <= ShortPassClockMask)
            PutByte(out, static_cast<std::uint8_t>(
                             ShortPassBit | (sameAnswers ? ShortPassSameAnswers : 0) | change));
        else
        {
            PutByte(out, sameAnswers ? ClockPassSameAnswersTag : ClockPassTag);
            PutVarint(out, change);
        }
        // The same update PutClock makes, so short and full passes can follow each other in any
        // order.
        m_previousBits = bits;
        m_previousDelta = delta;
        m_previousAnswers = pass.answers;
        return out;
    }

    std::vector<std::uint8_t> payload;
    PutVarint(payload, pass.clock.size());
    for (float reading : pass.clock)
        PutClock(payload, reading);
    PutEvents(payload, pass.events);
    PutMessages(payload, pass.messages);
    if (pass.answers.empty())
        PutByte(payload, AnswersNone);
    else if (sameAnswers)
        PutByte(payload, AnswersAsBefore);
    else
    {
        PutByte(payload, AnswersListed);
        PutAnswerList(payload, pass.answers);
    }
    // PutDigests writes no count of values, so a digest of another size would shift everything
    // read after it.
    for (const DigestRecord& digest : pass.digests)
        KORVEX_ASSERT(digest.values.size() == m_groups);
    PutDigests(payload, pass.digests, m_lastStep);
    m_previousAnswers = pass.answers;

    PutByte(out, PassTag);
    PutVarint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> CSessionEncoder::EndMark()
{
    return {EndTag};
}
