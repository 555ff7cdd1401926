#pragma once
/// \file
/// A recorded session on disk. CSessionWriter puts the header first and then
/// each pass as one write as soon as the pass ends, so that the system holds
/// every pass that ended whatever ends the game afterwards (a signal, a
/// closed window, a crash); Close adds the end mark. A write that fails is
/// taken back and the end mark put in its place, so that the file still
/// replays up to where it stopped. ReadSessionFile takes a file whole for a
/// replay. Main thread only.

#include "framework/recording/SessionFormat.h"

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

/// The largest file a replay reads.
inline constexpr std::uint64_t MaxSessionFileBytes = std::uint64_t(1) << 30;

class KORVEX_API CSessionWriter
{
public:
    CSessionWriter() = default;
    /// Closes the file with its end mark.
    ~CSessionWriter();
    CSessionWriter(const CSessionWriter&) = delete;
    CSessionWriter& operator=(const CSessionWriter&) = delete;

    /// Creates the file, or empties one that is there; false with a sentence
    /// in Error().
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    bool WriteHeader(const SessionHeader& header);
    /// false when it could not be written: the file then ends with the end
    /// mark where the pass would have begun, and is closed.
    bool WritePass(const PassRecord& pass);
    /// The end mark (where the header was written), then the file is
    /// closed. false when that failed.
    bool Close();

    const std::string& Error() const { return m_error; }
    std::uint64_t PassesWritten() const { return m_passes; }

private:
    bool Put(const std::vector<std::uint8_t>& bytes, const char* what);

    std::string m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    CSessionEncoder m_encoder;
    std::uint64_t m_position = 0;
    std::uint64_t m_passes = 0;
    bool m_headerWritten = false;
    std::string m_error;
};

/// The whole file; false with a sentence in error (it cannot be opened, it
/// is larger than MaxSessionFileBytes, reading it failed).
KORVEX_API bool ReadSessionFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                                std::string& error);
