/*
 * Keeps a recording on disk by passing the encoder's bytes to Put, which writes each block whole
 * or ends the file where that block would have begun. Open starts a new recording with fresh
 * state, WriteHeader must come before the first WritePass, and Close or the destructor finishes
 * it. ReadSessionFile is independent of the writer and loads a file into memory without looking at
 * its contents.
 */
#include "framework/recording/SessionFile.h"

#include "platform/Files.h"

namespace
{
std::string Reason(DWORD code)
{
    switch (code)
    {
    case ERROR_FILE_NOT_FOUND:
        return "there is no such file";
    case ERROR_PATH_NOT_FOUND:
        return "its folder is not there";
    case ERROR_ACCESS_DENIED:
        return "it may not be opened";
    case ERROR_FILENAME_EXCED_RANGE:
        return "its name is too long";
    default:
        return "the system refused (error " + std::to_string(code) + ", a full disk perhaps)";
    }
}
} // namespace

CSessionWriter::~CSessionWriter()
{
    Close();
}

bool CSessionWriter::Open(const std::string& path)
{
    Close();
    m_path = path;
    m_position = 0;
    m_passes = 0;
    m_headerWritten = false;
    m_error.clear();
    // The encoder stores differences from earlier passes, so a new file needs one that remembers
    // none.
    m_encoder = CSessionEncoder();
    m_file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file != INVALID_HANDLE_VALUE)
        return true;
    m_error = path + " cannot be written: " + Reason(GetLastError());
    return false;
}

bool CSessionWriter::WriteHeader(const SessionHeader& header)
{
    m_headerWritten = Put(m_encoder.Header(header), "its header");
    return m_headerWritten;
}

bool CSessionWriter::WritePass(const PassRecord& pass)
{
    // The encoder has already moved on to this pass if the write fails. Put closes the file then,
    // so no later pass can be stored against that state.
    if (!Put(m_encoder.Pass(pass), "a pass"))
        return false;
    ++m_passes;
    return true;
}

bool CSessionWriter::Put(const std::vector<std::uint8_t>& bytes, const char* what)
{
    if (!IsOpen())
        return false;
    DWORD written = 0;
    if (WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size())
    {
        // Moves only after a whole write, so it marks the end of the last complete block, where a
        // failed one is taken back to.
        m_position += bytes.size();
        return true;
    }
    m_error = m_path + ": " + what + " could not be written: " + Reason(GetLastError()) +
              "; the recording ends before it";
    // What got out of this write is taken back: the end mark takes its
    // place, in room the file already has.
    LONG high = static_cast<LONG>(m_position >> 32);
    // The position goes in as two 32-bit halves: 0x100000010 gives high 1 and low 0x10.
    if (SetFilePointer(m_file, static_cast<LONG>(m_position & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
        INVALID_SET_FILE_POINTER)
    {
        const std::vector<std::uint8_t> end = CSessionEncoder::EndMark();
        WriteFile(m_file, end.data(), static_cast<DWORD>(end.size()), &written, nullptr);
    }
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    return false;
}

bool CSessionWriter::Close()
{
    if (!IsOpen())
        return m_error.empty();
    bool closed = !m_headerWritten || Put(CSessionEncoder::EndMark(), "its end mark");
    // A failed Put has already closed the handle, so it must not be flushed or closed again.
    if (!IsOpen())
        return false;
    closed = FlushFileBuffers(m_file) && closed;
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    return closed;
}

bool ReadSessionFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        error = path + " cannot be read: " + Reason(GetLastError());
        return false;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    const std::uint64_t size = (std::uint64_t(high) << 32) | low;
    // INVALID_FILE_SIZE can also be the low half of a real size, but such a file is far over the
    // limit anyway. The limit also keeps the size within the DWORD that ReadFile takes.
    if (low == INVALID_FILE_SIZE || size > MaxSessionFileBytes)
    {
        CloseHandle(file);
        error = path + " is too large to be a recorded session";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    DWORD read = 0;
    // An empty file counts as read whole; a read shorter than the size does not.
    const bool whole =
        bytes.empty() ||
        (ReadFile(file, bytes.data(), static_cast<DWORD>(size), &read, nullptr) && read == size);
    CloseHandle(file);
    if (!whole)
    {
        error = path + " cannot be read: " + Reason(GetLastError());
        return false;
    }
    return true;
}
