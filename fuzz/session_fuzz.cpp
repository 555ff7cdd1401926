// Reads arbitrary bytes as a recorded session the way a replay does (the
// header, then every pass up to the end or the first damage), holds every
// record to what the replay relies on, and writes what was read again with
// the encoder: reading that back gives the same header and passes.

#include "framework/recording/SessionFormat.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{
void CheckHeader(const SessionHeader& header)
{
    FUZZ_CHECK(header.formatVersion >= 1 && header.formatVersion <= SessionFormatVersion);
    FUZZ_CHECK(header.program.size() <= MaxProgramNameBytes);
    FUZZ_CHECK(header.digestInterval <= MaxDigestInterval);
    FUZZ_CHECK(header.digestGroups.size() <= MaxDigestGroups);
    for (const std::string& group : header.digestGroups)
        FUZZ_CHECK(!group.empty() && group.size() <= MaxDigestGroupNameBytes);
    FUZZ_CHECK(header.settings.size() <= MaxSettingsBytes);
}

// What a replay hands the loop and the game: readings that never go back
// and never give a frame of more than MaxPassSeconds (the recording's first
// reading, the loop's start, may be any time), digests of every group at
// rising steps, truth values that are 0 or 1.
void CheckPass(const PassRecord& pass, const SessionHeader& header,
               std::optional<float>& lastReading, std::uint64_t& lastStep)
{
    FUZZ_CHECK(!pass.clock.empty());
    for (std::size_t i = 0; i < pass.clock.size(); ++i)
    {
        FUZZ_CHECK(std::isfinite(pass.clock[i]) && pass.clock[i] >= 0.0f);
        if (lastReading)
        {
            FUZZ_CHECK(pass.clock[i] >= *lastReading);
            if (i + 1 == pass.clock.size())
                FUZZ_CHECK(pass.clock[i] - *lastReading <= MaxPassSeconds);
        }
        lastReading = pass.clock[i];
    }
    for (const InputAnswers& asked : pass.answers)
    {
        FUZZ_CHECK(!asked.answers.empty() && asked.offsets.size() == asked.answers.size());
        for (const InputAnswer& answer : asked.answers)
            if (IsYesNoQuery(asked.query))
                FUZZ_CHECK(answer.value == 0 || answer.value == 1);
    }
    for (const DigestRecord& digest : pass.digests)
    {
        FUZZ_CHECK(digest.step > lastStep);
        FUZZ_CHECK(digest.values.size() == header.digestGroups.size());
        lastStep = digest.step;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSessionDecoder decoder(data, size);
    SessionHeader header;
    if (!decoder.ReadHeader(header))
    {
        FUZZ_CHECK(!decoder.Error().empty());
        return 0;
    }
    CheckHeader(header);

    std::vector<PassRecord> passes;
    PassRecord pass;
    std::optional<float> lastReading;
    std::uint64_t lastStep = 0;
    CSessionDecoder::Result result;
    while ((result = decoder.ReadPass(pass)) == CSessionDecoder::Result::Pass)
    {
        CheckPass(pass, header, lastReading, lastStep);
        passes.push_back(pass);
    }
    FUZZ_CHECK((result == CSessionDecoder::Result::Damaged) == !decoder.Error().empty());
    FUZZ_CHECK(decoder.PassesRead() == passes.size());
    FUZZ_CHECK(decoder.ReadPass(pass) == result);

    CSessionEncoder encoder;
    std::vector<std::uint8_t> again = encoder.Header(header);
    for (const PassRecord& read : passes)
    {
        const std::vector<std::uint8_t> record = encoder.Pass(read);
        again.insert(again.end(), record.begin(), record.end());
    }
    CSessionDecoder reread(again.data(), again.size());
    SessionHeader headerAgain;
    FUZZ_CHECK(reread.ReadHeader(headerAgain));
    FUZZ_CHECK(headerAgain.program == header.program && headerAgain.seed == header.seed &&
               headerAgain.digestInterval == header.digestInterval &&
               headerAgain.digestGroups == header.digestGroups &&
               headerAgain.settings == header.settings);
    for (const PassRecord& read : passes)
    {
        PassRecord passAgain;
        FUZZ_CHECK(reread.ReadPass(passAgain) == CSessionDecoder::Result::Pass);
        FUZZ_CHECK(passAgain == read);
    }
    FUZZ_CHECK(reread.ReadPass(pass) == CSessionDecoder::Result::End);
    return 0;
}
