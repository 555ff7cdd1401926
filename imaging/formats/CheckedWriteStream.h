#pragma once
// The file a handler's Save writes. Every write and seek is checked, and
// Finish says whether the whole file reached the disk: a file that did not (a
// full disk, a failed flush) is removed again, so that no picture cut short
// is left behind for a reader to take as whole.

#include "foundation/FileStream.h"

#include "platform/Export.h"

#include <string>

class KORVEX_API CCheckedWriteStream : public CFileStream
{
public:
    // Creates or truncates the file for writing; IsOpen tells whether it could.
    explicit CCheckedWriteStream(const char* fileName);

    unsigned WriteBlock(const void* src, unsigned len) override;
    std::uint32_t Seek(std::int64_t offset, int origin) override;

    // Flushes and closes the file. True when every write, every seek and the
    // flush succeeded; otherwise false, and the file is removed.
    bool Finish();

private:
    std::string m_fileName;
    bool m_failed = false;
};

// Removes a file that a writer could not finish, when the name is a plain
// file: never a device (/dev/full), nor a link or what it leads to.
KORVEX_API void RemoveUnfinishedFile(const char* fileName);
