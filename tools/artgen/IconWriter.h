#pragma once
// The program's icons: the window icon that the platform loads as resource
// 106 (a 32-bit BMP with alpha), the desktop icons in the hicolor sizes, and
// the same desktop icons in one Windows icon file, which the Windows program
// carries as its resource 106.

#include "tools/artgen/ArtBook.h"

#include <string>
#include <vector>

// Writes `programDir`/resources/icon-106.bmp, or for a png icon
// `iconDir`/hicolor/SxS/apps/`name`.png. Throws CContentError on failure.
void WriteIcon(CArtBook& book, const IconDef& icon, const std::string& programDir,
               const std::string& iconDir, const std::string& name);
// Writes `iconDir`/`name`.ico with every png icon (at most 256 pixels wide),
// smallest first: 32-bit bitmaps with their transparency mask up to 64
// pixels, PNG above; nothing when there is no png icon. Throws
// CContentError on failure.
void WriteWindowsIcon(CArtBook& book, const std::vector<IconDef>& icons, const std::string& iconDir,
                      const std::string& name);
