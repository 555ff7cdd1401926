#pragma once
/// \file
/// A file read through a 256-byte read-ahead, so that many small reads cost
/// one system call; larger reads go straight to the destination.

#include "foundation/ByteBuffer.h"
#include "foundation/Stream.h"
#include "platform/Export.h"
#include "platform/Win32Types.h"

class KORVEX_API CFileStream : public CStream
{
public:
    CFileStream();
    CFileStream(const char* name, OpenMode mode);
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    using CStream::Open;
    bool Open(const char* name, OpenMode mode) override;
    void Close() override;
    bool Flush() override;
    bool IsOpen() override;
    std::uint64_t GetSize() override;
    unsigned ReadBlock(void* dst, unsigned len) override;
    unsigned WriteBlock(const void* src, unsigned len) override;
    std::uint32_t Seek(std::int64_t offset, int origin) override;
    std::uint64_t Tell() override;

    virtual bool Open(const WCHAR* name, OpenMode mode);
    virtual HANDLE GetHandle();

private:
    class HandleRecord;

    bool Adopt(HANDLE handle, OpenMode mode);

    unsigned m_readAheadSize = 256;
    HandleRecord* m_record = nullptr;
};
