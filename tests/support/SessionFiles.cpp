/*
 * Makes recorded sessions from fixed data with CSessionEncoder, spoils copies of them and reads
 * bytes back with CSessionDecoder. SmallHeader and SmallPasses return the same data on each call,
 * so a helper can encode the recording anew and still find a given byte at the same offset. The
 * damaged cases count on that: their offsets come from the encoded size of a part, from a
 * read-back or from fixed numbers. A change to the passes or to the format can therefore shift
 * what a case hits.
 */
#include "tests/support/SessionFiles.h"

#include "framework/recording/SessionFormat.h"

namespace
{
PassRecord Clock(std::initializer_list<float> readings)
{
    PassRecord pass;
    pass.clock = readings;
    return pass;
}

InputAnswers Asked(InputQuery query, int argument, std::vector<InputAnswer> answers)
{
    InputAnswers asked;
    asked.query = query;
    asked.argument = argument;
    asked.answers = std::move(answers);
    return asked;
}

// The small recording with one byte changed.
Bytes Changed(std::size_t offset, std::uint8_t value)
{
    Bytes bytes = EncodeSession(SmallHeader(), SmallPasses());
    bytes.at(offset) = value;
    return bytes;
}

// The small header and one pass, as the encoder writes it, whatever it holds.
Bytes WithPass(const PassRecord& pass)
{
    return EncodeSession(SmallHeader(), {pass});
}

// The small header and a pass record of this payload.
Bytes WithPayload(const Bytes& payload)
{
    // Written by hand so that the payload may disagree with its own fields, which the encoder
    // would not produce. The length goes into a single byte, so the payload must stay short (the
    // two used here have 6 and 7 bytes).
    Bytes bytes = EncodeSession(SmallHeader(), {}, false);
    bytes.push_back(0x01);
    bytes.push_back(static_cast<std::uint8_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::size_t HeaderSize()
{
    return EncodeSession(SmallHeader(), {}, false).size();
}

// The small recording cut in the middle of its first pass of many bytes.
Bytes CutInsideAPass()
{
    std::vector<PassRecord> passes = SmallPasses();
    // The index of the `keys` pass: one starting pass and three from the loop come before it. The
    // cut falls halfway between the sizes without and with that pass, so it lies inside the record
    // only while the record is longer than one byte; at one byte the division would round down to
    // the boundary.
    const std::size_t keys = 4;
    const std::size_t before =
        EncodeSession(SmallHeader(), {passes.begin(), passes.begin() + keys}, false).size();
    const std::size_t after =
        EncodeSession(SmallHeader(), {passes.begin(), passes.begin() + keys + 1}, false).size();
    Bytes bytes = EncodeSession(SmallHeader(), passes);
    bytes.resize((before + after) / 2);
    return bytes;
}

// A yes-or-no answer made 2, where the reader found its value.
Bytes AnswerOfTwo()
{
    Bytes bytes = EncodeSession(SmallHeader(), SmallPasses());
    const ReadBackSession read = ReadSessionBytes(bytes);
    // Pass 4 is the `keys` pass and its answer 0 the IsBindingDown one; the decoder noted the
    // offset of the value, so no layout is worked out here.
    bytes.at(read.passes.at(4).answers.at(0).offsets.at(0)) = 2;
    return bytes;
}

// A pass whose one digest comes 0 steps after the one before.
Bytes DigestOfNoStep()
{
    PassRecord pass = Clock({1.0f});
    // Step 1 is written first and then overwritten with 0. The two values match the two digest
    // groups of SmallHeader, and the offset below depends on there being exactly two.
    pass.digests = {{1, {5, 6}}};
    Bytes bytes = WithPass(pass);
    // The step lies before the two 8-byte values and the end mark.
    bytes.at(bytes.size() - 1 - 16 - 1) = 0;
    return bytes;
}

PassRecord WithEvent(int kind)
{
    // Taken as an int so that a number outside the enumeration, such as 9, can reach the encoder.
    PassRecord pass = Clock({1.0f});
    pass.events = {{static_cast<SessionEventKind>(kind), ""}};
    return pass;
}

PassRecord WithQuestion(int query)
{
    PassRecord pass = Clock({1.0f});
    pass.answers = {Asked(static_cast<InputQuery>(query), 0, {{1, ""}})};
    return pass;
}
} // namespace

Bytes EncodeSession(const SessionHeader& header, const std::vector<PassRecord>& passes,
                    bool endMark)
{
    // One encoder takes the header and then the passes in order, so what it keeps from one pass
    // can shape the bytes of the next; passes encoded apart and joined need not give the same
    // recording.
    CSessionEncoder encoder;
    Bytes bytes = encoder.Header(header);
    for (const PassRecord& pass : passes)
    {
        const Bytes record = encoder.Pass(pass);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    if (endMark)
        bytes.push_back(CSessionEncoder::EndMark().front());
    return bytes;
}

SessionHeader SmallHeader()
{
    SessionHeader header;
    header.program = "Small 1.0";
    header.seed = 1234;
    header.digestInterval = 2;
    header.digestGroups = {"first", "second"};
    header.settings = {1, 2, 3};
    return header;
}

std::vector<PassRecord> SmallPasses()
{
    std::vector<PassRecord> passes;
    // The loop starts its clocks, then passes at 60 frames a second.
    passes.push_back(Clock({0.5f, 0.5f + 1.0f / 60}));
    float now = 0.5f + 1.0f / 60;
    for (int i = 0; i < 3; ++i)
        passes.push_back(Clock({now += 1.0f / 60}));

    PassRecord keys = Clock({now += 1.0f / 60});
    // Between them these hold a single answer, one question answered twice in a pass (1, then 0),
    // a text and a negative number.
    keys.answers = {Asked(InputQuery::IsBindingDown, 205, {{1, ""}}),
                    Asked(InputQuery::WasKeyPressed, 28, {{1, ""}, {0, ""}}),
                    Asked(InputQuery::GetBindingName, 205, {{0, "Right"}}),
                    Asked(InputQuery::KeyToBinding, 203, {{-7, ""}})};
    keys.messages = {{2, 0, 28}, {7, 205, -1}};
    keys.digests = {{2, {0x0123456789ABCDEFull, 42}}};
    passes.push_back(keys);
    // The same answers again: a pass of one byte.
    PassRecord held = Clock({now += 1.0f / 60});
    held.answers = keys.answers;
    passes.push_back(held);

    // The console, and the focus lost and found again after 40 s away.
    PassRecord console = Clock({now += 0.02f});
    console.events = {{SessionEventKind::ConsoleOpened, ""},
                      {SessionEventKind::ConsoleLine, "a=1"},
                      {SessionEventKind::ConsoleClosed, ""},
                      {SessionEventKind::FocusLost, ""}};
    // One pass may check several steps; 2, 4 and 6 follow the header's digestInterval of 2.
    console.digests = {{4, {1, 2}}, {6, {3, 4}}};
    passes.push_back(console);
    // The leap of 40 s must stay below the 3600 s that a reader refuses; the ClockLeapsAnHour case
    // goes from 1 s to 4000 s to exceed it.
    PassRecord back = Clock({now + 40.0f, now + 40.0f + 1.0f / 60});
    back.events = {{SessionEventKind::FocusGained, ""}};
    passes.push_back(back);
    return passes;
}

std::vector<DamagedSession> DamagedSessions()
{
    const Bytes whole = EncodeSession(SmallHeader(), SmallPasses());
    // Also the offset of the first pass record's kind byte, which UnknownRecord overwrites.
    const std::size_t header = HeaderSize();
    Bytes newer = whole;
    newer.at(8) = 2;
    Bytes tooLongHeader = whole;
    tooLongHeader.at(13) = 0x7F;

    // clang-format off
    return {
        {"Empty", {}, "is empty"},
        {"Foreign", {0x00, 0xF1, 50, 0, 0, 0, 4, 0, 0, 0}, "is not a recorded session"},
        {"Text", {'K', 'V', 'X', 'T', 'E', 'X', 'T', '\n'}, "is not a recorded session"},
        {"NewerFormat", newer, "newer version of the game"},
        {"HeaderCutShort", Bytes(whole.begin(), whole.begin() + 12), "cut short in its header"},
        {"HeaderFieldsCutShort", Bytes(whole.begin(), whole.begin() + header - 2),
         "cut short in its header"},
        {"HeaderClaimsTooMuch", tooLongHeader, "its header claims"},
        {"CutShortInAPass", CutInsideAPass(), "is cut short"},
        {"UnknownRecord", Changed(header, 0x41), "a record of no known kind"},
        {"PassWithoutClock", WithPass(PassRecord()), "no clock reading"},
        {"ClockGoesBack", WithPass(Clock({1.0f, 0.5f})), "the clock goes back"},
        {"ClockIsNoTime", WithPass(Clock({-1.0f})), "no time"},
        {"ClockLeapsAnHour", WithPass(Clock({1.0f, 4000.0f})), "more than 3600 s"},
        {"UnknownEvent", WithPass(WithEvent(9)), "an event of no known kind"},
        {"UnknownQuestion", WithPass(WithQuestion(42)), "a question of no known kind"},
        {"YesNoAnswerOfTwo", AnswerOfTwo(), "a yes-or-no answer of 2"},
        // One clock reading of 0 s, no events, messages, answers or
        // digests: and a byte more, or 127 events where 3 bytes are left.
        {"PassLongerThanItsFields", WithPayload({1, 0, 0, 0, 0, 0, 9}), "more than its fields"},
        {"CountClaimsTooMuch", WithPayload({1, 0, 127, 0, 0, 0}), "127 events claim more"},
        {"DigestOfNoStep", DigestOfNoStep(), "a digest 0 steps after"},
    };
    // clang-format on
}

ReadBackSession ReadSessionBytes(const Bytes& bytes)
{
    ReadBackSession read;
    CSessionDecoder decoder(bytes.data(), bytes.size());
    if (!decoder.ReadHeader(read.header))
    {
        read.error = decoder.Error();
        return read;
    }
    PassRecord pass;
    CSessionDecoder::Result result;
    // Passes read before the damage stay in the result beside the error, so a caller must look at
    // `error` and not at the number of passes.
    while ((result = decoder.ReadPass(pass)) == CSessionDecoder::Result::Pass)
        read.passes.push_back(pass);
    if (result == CSessionDecoder::Result::Damaged)
        read.error = decoder.Error();
    read.endMark = decoder.SawEndMark();
    return read;
}

std::uint64_t FirstCheckFrom(const ReadBackSession& session, std::size_t pass)
{
    // In the small recording, starting at pass 0 to 4 gives step 2, at 5 or 6 gives 4, and at 7
    // gives 0. Step 6 is not returned, as it is the second digest of its pass.
    for (std::size_t i = pass; i < session.passes.size(); ++i)
        if (!session.passes[i].digests.empty())
            return session.passes[i].digests.front().step;
    return 0;
}
