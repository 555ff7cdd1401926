/*
 * Remembers any short write or failed seek in one flag that is never cleared, so a caller may
 * ignore the single results and ask Finish once at the end.
 */
#include "imaging/formats/CheckedWriteStream.h"

#include "platform/Files.h"

#include <filesystem>
#include <system_error>

CCheckedWriteStream::CCheckedWriteStream(const char* fileName)
    : CFileStream(fileName, OPEN_WRITE), m_fileName(fileName != nullptr ? fileName : "")
{
}

unsigned CCheckedWriteStream::WriteBlock(const void* src, unsigned len)
{
    const unsigned written = CFileStream::WriteBlock(src, len);
    if (written != len)
        m_failed = true;
    return written;
}

std::uint32_t CCheckedWriteStream::Seek(std::int64_t offset, int origin)
{
    const std::uint32_t position = CFileStream::Seek(offset, origin);
    // The base class's all-ones position is taken as failure.
    if (position == 0xFFFFFFFFu)
        m_failed = true;
    return position;
}

bool CCheckedWriteStream::Finish()
{
    const bool whole = IsOpen() && !m_failed && Flush();
    // Closed before the removal, which works by name.
    Close();
    if (!whole)
        RemoveUnfinishedFile(m_fileName.c_str());
    return whole;
}

void RemoveUnfinishedFile(const char* fileName)
{
    std::error_code ignored;
    const std::filesystem::path path = ToNativePath(fileName);
    // symlink_status does not follow a link, so a link is not a regular file here; a missing file
    // fails the test too.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::remove(path, ignored);
}
