/*
 * Picks a numbered file name in each candidate folder and lets the caller's write function try it,
 * stopping at the first success. Failed paths are collected along the way for the warning.
 */
#include "framework/ScreenshotFiles.h"

#include "foundation/Log.h"
#include "platform/Files.h"

#include <filesystem>
#include <limits>
#include <system_error>

std::string NextFreeScreenshotPath(const std::string& folder)
{
    // The largest int itself is not tried, which keeps ++number from overflowing.
    for (int number = 1; number < std::numeric_limits<int>::max(); ++number)
    {
        std::string path = folder + "shot" + std::to_string(number) + ".tga";
        // A link counts as taken, even one that leads nowhere; a name that
        // cannot be looked at is handed on, and the write says the rest.
        std::error_code error;
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(ToNativePath(path.c_str()), error)))
            return path;
    }
    return std::string();
}

std::string SaveNumberedScreenshot(const std::vector<std::string>& folders,
                                   const std::function<bool(const std::string& path)>& write)
{
    std::string tried;
    for (const std::string& folder : folders)
    {
        if (folder.empty())
            continue;
        // Each folder is numbered on its own: the first may offer shot4.tga while the next offers
        // shot1.tga.
        const std::string path = NextFreeScreenshotPath(folder);
        if (path.empty())
            continue;
        if (write(path))
        {
            LogMessage("Screenshot saved: %s", path.c_str());
            ConsolePrint("Screenshot saved: %s", path.c_str());
            return path;
        }
        // Two failures read "<first> and <second>"; folders without a free name add nothing.
        tried += (tried.empty() ? "" : " and ") + path;
    }
    const std::string why =
        tried.empty() ? "no folder has a free name for it" : tried + " could not be written";
    LogWarning("Screenshot not saved: %s", why.c_str());
    ConsolePrint("Screenshot not saved: %s", why.c_str());
    return std::string();
}
