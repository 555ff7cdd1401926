/*
 * Reads and writes a system file while keeping the position its user sees apart from the system's
 * own file pointer. ReadBlock serves small requests from a buffer filled ahead, WriteBlock and
 * Seek discard that buffer when they move the pointer, and Tell reports the user's position. Both
 * forms of Open here hand the new handle to Adopt, which puts it in a fresh reference-counted
 * record. Close resets the record but keeps it, so the same stream can be opened again.
 */
#include "foundation/FileStream.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstring>

// The open file with its read-ahead and the position the user sees, which
// runs ahead of the system's file pointer by what the read-ahead holds.
// Reference-counted (not thread-safe); it deletes itself on the last Release.
class CFileStream::HandleRecord
{
public:
    HandleRecord() = default;
    explicit HandleRecord(HANDLE file) : handle(file) {}
    HandleRecord(const HandleRecord&) = delete;
    HandleRecord& operator=(const HandleRecord&) = delete;

    // A new record counts zero references, so its creator must call AddRef before anything calls
    // Release.
    void AddRef() { ++m_references; }
    void Release()
    {
        if (--m_references == 0)
            delete this;
    }

    bool IsValid() const { return handle != INVALID_HANDLE_VALUE; }

    HANDLE handle = INVALID_HANDLE_VALUE;
    ByteBuffer readAhead;
    // Adding the read-ahead's size gives the place of the system's pointer: after a first read of
    // 10 bytes from a long file, 10 + 246 = 256.
    std::uint64_t position = 0;

private:
    ~HandleRecord()
    {
        if (IsValid())
            CloseHandle(handle);
    }

    unsigned m_references = 0;
};

CFileStream::CFileStream() : m_record(new HandleRecord)
{
    m_record->AddRef();
}

// A failed open is not reported here; the caller learns of it from IsOpen.
CFileStream::CFileStream(const char* name, OpenMode mode) : CFileStream()
{
    Open(name, mode);
}

CFileStream::~CFileStream()
{
    m_record->Release();
}

// Takes ownership of the handle: the new record closes it on its last Release unless Close did so
// first. Given an invalid handle, the current record stays in place.
bool CFileStream::Adopt(HANDLE handle, OpenMode mode)
{
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    auto* record = new HandleRecord(handle);
    record->AddRef();
    m_record->Release();
    m_record = record;
    m_open = true;
    // A file just opened has not been read to its end.
    m_eof = false;
    // Seek works on m_record, so the new record must already be in place.
    if (mode == OPEN_APPEND)
        Seek(0, SEEK_FROM_END);
    return true;
}

namespace
{
struct OpenRequest
{
    DWORD access;
    DWORD share;
    DWORD creation;
};

// What each mode asks of the system; index mode - 1. The wide open uses the
// first four rows, which all share for reading only.
const OpenRequest OpenRequests[] = {
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING},
    {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING},
    {GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS},
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING},
};
constexpr DWORD OpenFlags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL;
} // namespace

bool CFileStream::Open(const char* name, OpenMode mode)
{
    if (m_record->IsValid())
        return false;
    m_mode = mode;
    if (mode < OPEN_READ || mode > OPEN_READ_SHARED || name == nullptr)
        return false;
    const OpenRequest& r = OpenRequests[mode - 1];
    return Adopt(CreateFileA(name, r.access, r.share, nullptr, r.creation, OpenFlags, nullptr),
                 mode);
}

bool CFileStream::Open(const WCHAR* name, OpenMode mode)
{
    if (m_record->IsValid())
        return false;
    m_mode = mode;
    if (mode < OPEN_READ || mode > OPEN_APPEND || name == nullptr)
        return false;
    const OpenRequest& r = OpenRequests[mode - 1];
    return Adopt(CreateFileW(name, r.access, r.share, nullptr, r.creation, OpenFlags, nullptr),
                 mode);
}

HANDLE CFileStream::GetHandle()
{
    return m_record->handle;
}

void CFileStream::Close()
{
    if (m_record->IsValid())
    {
        CloseHandle(m_record->handle);
        // Marks the record as closed, so that its destructor does not close the handle a second
        // time and Open accepts the stream again.
        m_record->handle = INVALID_HANDLE_VALUE;
        m_record->readAhead.Clear();
        m_record->position = 0;
    }
    m_open = false;
    m_mode = 0;
}

bool CFileStream::Flush()
{
    if (!m_record->IsValid())
        return false;
    return FlushFileBuffers(m_record->handle) == TRUE;
}

bool CFileStream::IsOpen()
{
    return m_record != nullptr && m_record->IsValid();
}

std::uint64_t CFileStream::GetSize()
{
    if (!m_record->IsValid())
        return 0;
    DWORD high = 0;
    DWORD low = GetFileSize(m_record->handle, &high);
    // 0xFFFFFFFF is also a valid low half of a large size, so only the last error tells a failure
    // from it.
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return 0;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Returns the number of bytes delivered. m_eof is set when fewer than len arrive or the stream
// cannot be read, not when a read ends exactly at the last byte.
unsigned CFileStream::ReadBlock(void* dst, unsigned len)
{
    if (!IsOpen() || m_mode == OPEN_WRITE || m_mode == OPEN_APPEND || (dst == nullptr && len != 0))
    {
        m_eof = true;
        return 0;
    }
    m_eof = false;
    HandleRecord& record = *m_record;
    ByteBuffer& ahead = record.readAhead;
    auto* out = static_cast<std::uint8_t*>(dst);

    if (ahead.GetSize() >= len)
    {
        if (len != 0)
        {
            std::memcpy(out, ahead.GetData(), len);
            ahead.TruncateFront(len);
        }
        record.position += len;
        return len;
    }

    unsigned copied = ahead.GetSize();
    if (copied != 0)
        std::memcpy(out, ahead.GetData(), copied);
    ahead.Truncate(0);
    record.position += copied;
    unsigned rest = len - copied;

    // The buffer is used up. A large remainder goes straight to the destination; one of up to
    // m_readAheadSize bytes goes through a refill. With 100 held and 300 asked for, rest is 200,
    // so 256 are requested, 200 handed out and 56 kept.
    if (rest > m_readAheadSize)
    {
        DWORD got = 0;
        if (!ReadFile(record.handle, out + copied, rest, &got, nullptr) || got < rest)
            m_eof = true;
        record.position += got;
        return copied + got;
    }

    ahead.Truncate(m_readAheadSize);
    DWORD got = 0;
    if (!ReadFile(record.handle, ahead.GetData(), m_readAheadSize, &got, nullptr) && got == 0)
        m_eof = true;
    ahead.Truncate(got);
    if (copied + got < len)
        m_eof = true;
    if (rest > got)
    {
        if (got != 0)
            std::memcpy(out + copied, ahead.GetData(), got);
        ahead.Truncate(0);
        record.position += got;
        return copied + got;
    }
    std::memcpy(out + copied, ahead.GetData(), rest);
    ahead.TruncateFront(rest);
    record.position += rest;
    return len;
}

unsigned CFileStream::WriteBlock(const void* src, unsigned len)
{
    if (!m_record->IsValid() || m_mode == OPEN_READ || (src == nullptr && len != 0))
        return 0;
    // The system's pointer stands past the read-ahead; write where the user stands.
    if (!m_record->readAhead.IsEmpty())
    {
        m_record->readAhead.Truncate(0);
        // Must count from the start: a Seek by 0 from the current place returns early without
        // moving the system's pointer.
        Seek(static_cast<std::int64_t>(m_record->position), SEEK_FROM_START);
    }
    DWORD written = 0;
    WriteFile(m_record->handle, src, len, &written, nullptr);
    m_record->position += written;
    return written;
}

std::uint32_t CFileStream::Seek(std::int64_t offset, int origin)
{
    constexpr std::uint32_t Failed = 0xFFFFFFFFu;
    if (!m_record->IsValid())
        return Failed;
    HandleRecord& record = *m_record;

    std::int64_t target;
    if (origin == SEEK_FROM_CURRENT)
    {
        // Asking for the current place keeps the read-ahead and makes no system call.
        if (offset == 0)
            return static_cast<std::uint32_t>(record.position);
        target = static_cast<std::int64_t>(record.position) + offset;
    }
    else if (origin == SEEK_FROM_END)
    {
        target = static_cast<std::int64_t>(GetSize()) + offset;
    }
    else
    {
        target = offset;
    }
    // A place before the start is refused without losing the current one.
    if (target < 0)
        return Failed;

    // The whole 64-bit target goes to the system, so files past 2 GiB seek
    // correctly; the answer stays the low 32 bits of the position.
    LONG high = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    // Target 0x100000010 goes out as high 1 and low 0x10, and the caller gets 0x10 back; Tell
    // gives the whole position.
    DWORD low = SetFilePointer(record.handle, static_cast<LONG>(static_cast<std::uint32_t>(target)),
                               &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return Failed;
    // Dropped only once the system has moved; after a refused seek the read-ahead still matches
    // the pointer.
    record.readAhead.Truncate(0);
    record.position = static_cast<std::uint64_t>(target);
    return low;
}

std::uint64_t CFileStream::Tell()
{
    if (!m_record->IsValid())
        return ~std::uint64_t{0};
    return m_record->position;
}
