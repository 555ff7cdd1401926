#pragma once
/// \file
/// The bytes of a recorded session (recording/README.md gives the layout).
/// CSessionEncoder turns the header and then each pass into the bytes that
/// follow the ones before; CSessionDecoder reads them back, checking every
/// size, count and value before it uses it, so that any bytes at all give
/// records or a sentence saying what is wrong, never a crash or a hang.
/// Neither touches a file.

#include "framework/recording/SessionRecords.h"

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// "KVXSESS" and a byte that text tools do not write.
inline constexpr char SessionMagic[8] = {'K', 'V', 'X', 'S', 'E', 'S', 'S', '\x1a'};
inline constexpr std::uint16_t SessionFormatVersion = 1;

/// Limits a writer keeps to and a reader holds every file to.
inline constexpr std::size_t MaxSessionHeaderBytes = 1u << 20;
inline constexpr std::size_t MaxSessionRecordBytes = 1u << 20;
inline constexpr std::size_t MaxProgramNameBytes = 255;
inline constexpr std::size_t MaxSettingsBytes = 1u << 16;
inline constexpr std::size_t MaxDigestGroups = 16;
inline constexpr std::size_t MaxDigestGroupNameBytes = 64;
inline constexpr std::uint32_t MaxDigestInterval = 1000000;
/// The most the loop's clock may move on in one pass: more would hand the
/// game a frame longer than an hour.
inline constexpr float MaxPassSeconds = 3600.0f;

class KORVEX_API CSessionEncoder
{
public:
    /// The magic, the format version and the header.
    std::vector<std::uint8_t> Header(const SessionHeader& header);
    /// One pass, after the passes encoded before it: a single byte where the
    /// pass holds only its clock reading and the answers of the pass before.
    /// Its digests must have one value for each group the header names.
    std::vector<std::uint8_t> Pass(const PassRecord& pass);
    /// What ends a recording; whatever follows it is not read.
    static std::vector<std::uint8_t> EndMark();

private:
    void PutClock(std::vector<std::uint8_t>& out, float reading);

    std::size_t m_groups = 0;
    std::uint32_t m_previousBits = 0;
    std::int64_t m_previousDelta = 0;
    std::uint64_t m_lastStep = 0;
    std::vector<InputAnswers> m_previousAnswers;
};

class KORVEX_API CSessionDecoder
{
public:
    enum class Result
    {
        Pass,
        /// The end mark, or the end of the bytes after a whole pass.
        End,
        /// Error() says what and where.
        Damaged,
    };

    /// The bytes must outlive the decoder.
    CSessionDecoder(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    /// False with Error() for bytes that are no session recording, one of a
    /// newer format, or a damaged or cut-short header.
    bool ReadHeader(SessionHeader& header);
    /// The next pass; after End or Damaged every call answers the same.
    Result ReadPass(PassRecord& pass);

    /// A sentence to follow the file's name: "is damaged at byte 120: ...".
    const std::string& Error() const { return m_error; }
    /// Whether the recording ended with its end mark (else the game stopped
    /// without closing it: killed, or crashed).
    bool SawEndMark() const { return m_sawEndMark; }
    std::uint64_t PassesRead() const { return m_passes; }

private:
    class CCursor;

    bool ReadPayload(CCursor& in, PassRecord& pass);
    bool ReadClock(CCursor& in, std::vector<float>& clock, std::uint64_t count);
    /// Adds the reading that follows the ones before by this change of step;
    /// the pass's last reading may be at most MaxPassSeconds after the one
    /// before it.
    bool TakeReading(std::int64_t change, bool last, std::vector<float>& clock,
                     std::string& problem);
    bool ReadEvents(CCursor& in, std::vector<SessionEvent>& events);
    bool ReadMessages(CCursor& in, std::vector<InputMessage>& messages);
    bool ReadAnswers(CCursor& in, std::vector<InputAnswers>& answers);
    bool ReadDigests(CCursor& in, std::vector<DigestRecord>& digests);
    Result Fail(const std::string& error);
    bool FailHeader(const std::string& error);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    std::string m_error;
    bool m_headerRead = false;
    bool m_finished = false;
    bool m_sawEndMark = false;
    std::size_t m_groups = 0;
    std::uint64_t m_passes = 0;
    std::uint32_t m_previousBits = 0;
    std::int64_t m_previousDelta = 0;
    bool m_anyReading = false;
    float m_lastReading = 0.0f;
    std::uint64_t m_lastStep = 0;
    std::vector<InputAnswers> m_previousAnswers;
};
