#pragma once
// The program's icons: the window icon that the platform loads as resource
// 106 (a 32-bit BMP with alpha), and the desktop icons in the hicolor sizes.

#include "tools/artgen/ArtBook.h"

#include <string>

// Writes `programDir`/resources/icon-106.bmp, or for a png icon
// `iconDir`/hicolor/SxS/apps/ambrel.png. Throws CContentError on failure.
void WriteIcon(CArtBook& book, const IconDef& icon, const std::string& programDir,
               const std::string& iconDir);
