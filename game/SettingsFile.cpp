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
constexpr const char WindowLine[] = "mode=window";
constexpr const char FullscreenLine[] = "mode=fullscreen";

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

// Up to limit bytes from the start of the file; size is the whole file's.
// Missing only when there is no file.
SettingsFileState ReadFileStart(const std::string& path, unsigned limit, ByteBuffer& data,
                                std::uint64_t& size)
{
    CFileStream file;
    if (!file.Open(path.c_str(), OPEN_READ_SHARED))
    {
        if (!MightExist(path))
            return SettingsFileState::Missing;
        LogWarning("%s cannot be opened; it will not be overwritten at exit", path.c_str());
        return SettingsFileState::Unreadable;
    }
    size = file.GetSize();
    data = ByteBuffer(static_cast<unsigned>(std::min<std::uint64_t>(size, limit)));
    const unsigned got = data.IsEmpty() ? 0 : file.ReadBlock(data.GetData(), data.GetSize());
    file.Close();
    data.Truncate(got);
    return SettingsFileState::Read;
}

// Writes the bytes beside path and renames them over it; what names the
// contents in the log lines.
bool ReplaceFile(const std::string& path, const ByteBuffer& data, const char* what)
{
    const std::string temporary = path + ".new";
    CFileStream file;
    if (!file.Open(temporary.c_str(), OPEN_WRITE))
    {
        LogWarning("The %s could not be saved: %s cannot be created", what, temporary.c_str());
        return false;
    }
    bool complete = file.WriteBlock(data.GetData(), data.GetSize()) == data.GetSize();
    complete = file.Flush() && complete;
    file.Close();
    if (!complete)
    {
        RemoveQuietly(temporary);
        LogWarning("The %s could not be saved: writing %s failed", what, temporary.c_str());
        return false;
    }

    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
    {
        RemoveQuietly(temporary);
        LogWarning("The %s could not be saved: %s (%s)", what, path.c_str(),
                   error.message().c_str());
        return false;
    }
    return true;
}

// The text without the line break and blanks an editor may have left.
std::string TrimmedText(const ByteBuffer& data)
{
    if (data.IsEmpty())
        return {};
    std::string text(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
} // namespace

SettingsFileState ReadSettingsFile(const std::string& path, CAppSettings& settings)
{
    settings.Reset();
    ByteBuffer data;
    std::uint64_t size = 0;
    const SettingsFileState state = ReadFileStart(path, MaxSettingsBytes, data, size);
    if (state != SettingsFileState::Read)
        return state;
    if (size > MaxSettingsBytes)
        LogWarning("%s holds %llu bytes; only the first %u are read", path.c_str(),
                   static_cast<unsigned long long>(size), MaxSettingsBytes);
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
    return ReplaceFile(path, data, "settings");
}

WindowModeFileState ReadWindowModeFile(const std::string& path)
{
    ByteBuffer data;
    std::uint64_t size = 0;
    switch (ReadFileStart(path, MaxWindowModeFileBytes, data, size))
    {
    case SettingsFileState::Missing:
        return WindowModeFileState::Missing;
    case SettingsFileState::Unreadable:
        return WindowModeFileState::Unreadable;
    case SettingsFileState::Read:
        break;
    }
    const std::string text = size <= MaxWindowModeFileBytes ? TrimmedText(data) : std::string();
    if (text == WindowLine)
        return WindowModeFileState::Window;
    if (text == FullscreenLine)
        return WindowModeFileState::Fullscreen;
    LogWarning("%s holds no window mode (\"%s\" or \"%s\"); the game starts in the mode "
               "korvex.cfg gives, and the file is written anew at exit",
               path.c_str(), WindowLine, FullscreenLine);
    return WindowModeFileState::Damaged;
}

bool WriteWindowModeFile(const std::string& path, bool fullscreen)
{
    const std::string line = std::string(fullscreen ? FullscreenLine : WindowLine) + "\n";
    ByteBuffer data;
    data.Append(line.data(), static_cast<unsigned>(line.size()));
    return ReplaceFile(path, data, "window mode");
}
