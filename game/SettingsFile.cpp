/*
 * Loads settings through memory and saves them back by way of a second file. Reading caps the
 * bytes taken, hands them to the settings through a memory stream and reports one of three states,
 * so the caller can tell a missing file from one it must leave alone. Writing builds the whole
 * image in memory first, then writes, flushes, closes and renames, in that order; path itself is
 * touched only by the rename.
 */
#include "game/SettingsFile.h"

#include "foundation/ByteBuffer.h"
#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/MemoryStream.h"
#include "game/AppSettings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// settings.dat is 50 bytes long. What lies further on is never read as
// settings, and a file of gigabytes must cost no more than this.
constexpr unsigned MaxSettingsBytes = 64 * 1024;

// A path we cannot even look at (a folder without search rights) counts as
// there: better to keep a file we cannot see than to write over it.
bool MightExist(const std::string& path)
{
    std::error_code error;
    bool exists = fs::exists(path, error);
    // A path that is simply absent sets no error, so only a failed look turns false into true.
    return exists || error;
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}
} // namespace

SettingsFileState ReadSettingsFile(const std::string& path, CAppSettings& settings)
{
    // Reset first, so that the defaults stand on each early return below.
    settings.Reset();
    CFileStream file;
    if (!file.Open(path.c_str(), OPEN_READ_SHARED))
    {
        if (!MightExist(path))
            return SettingsFileState::Missing;
        LogWarning("%s cannot be opened; it will not be overwritten at exit", path.c_str());
        return SettingsFileState::Unreadable;
    }
    const std::uint64_t size = file.GetSize();
    if (size > MaxSettingsBytes)
        LogWarning("%s holds %llu bytes; only the first %u are read", path.c_str(),
                   static_cast<unsigned long long>(size), MaxSettingsBytes);
    ByteBuffer data(static_cast<unsigned>(std::min<std::uint64_t>(size, MaxSettingsBytes)));
    // ReadBlock may deliver less than asked for; Truncate then drops the unread tail so that it is
    // not parsed as settings.
    const unsigned got = data.IsEmpty() ? 0 : file.ReadBlock(data.GetData(), data.GetSize());
    file.Close();
    data.Truncate(got);
    if (data.IsEmpty())
        return SettingsFileState::Missing;
    CMemoryStream stream(data, OPEN_READ);
    settings.LoadSettings(stream);
    return SettingsFileState::Read;
}

bool WriteSettingsFile(const std::string& path, const CAppSettings& settings)
{
    ByteBuffer data;
    {
        CMemoryStream stream(data, OPEN_WRITE);
        settings.SaveSettings(stream);
    }

    const std::string temporary = path + ".new";
    CFileStream file;
    if (!file.Open(temporary.c_str(), OPEN_WRITE))
    {
        LogWarning("The settings could not be saved: %s cannot be created", temporary.c_str());
        return false;
    }
    bool complete = file.WriteBlock(data.GetData(), data.GetSize()) == data.GetSize();
    // Flush stands first so that it runs even after a short write.
    complete = file.Flush() && complete;
    // Closed before the removal or the rename, since Windows can refuse both on an open file.
    file.Close();
    if (!complete)
    {
        RemoveQuietly(temporary);
        LogWarning("The settings could not be saved: writing %s failed", temporary.c_str());
        return false;
    }

    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
    {
        RemoveQuietly(temporary);
        LogWarning("The settings could not be saved: %s (%s)", path.c_str(),
                   error.message().c_str());
        return false;
    }
    return true;
}
