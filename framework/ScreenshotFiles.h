#pragma once
// Where F3's screenshots go: numbered files that never replace those of an
// earlier session, in the program folder or, where it does not take the
// file, in the save folder. The one place that decides a screenshot's path.

#include "platform/Export.h"

#include <functional>
#include <string>
#include <vector>

// The first shotN.tga (N = 1, 2, ...) that is not in the folder yet; the
// folder ends with its separator. Empty when every number is taken.
KORVEX_API std::string NextFreeScreenshotPath(const std::string& folder);

// Writes the screenshot with `write` (true when the whole file was written)
// at the next free path of each folder in turn until one takes it, and says
// where: "Screenshot saved: <path>" in the log and the console history.
// Returns that path; empty, with a warning in both, when no folder took it.
// Empty folders are passed over.
KORVEX_API std::string
SaveNumberedScreenshot(const std::vector<std::string>& folders,
                       const std::function<bool(const std::string& path)>& write);
