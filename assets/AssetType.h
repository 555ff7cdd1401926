#pragma once
/// \file
/// The kinds of asset an asset project declares. The numbers are shared with
/// the plug-ins that build assets, so their values never change.

#include "platform/Export.h"

#include <string>

enum AssetType : int
{
    ASSET_IMAGE = 1,
    ASSET_IMAGESECTION = 2,
    ASSET_ANIMATION = 3,
    ASSET_SOUND = 4,
    ASSET_FONT = 5,
    ASSET_TEXT = 6,
    ASSET_MESH = 7,
    ASSET_SPLINE = 8,
};

/// The type that a group's "Type" attribute names ("Image", "ImageSection",
/// ...), matched exactly; false for any other text.
KORVEX_API bool AssetTypeFromName(const std::string& name, AssetType& type);
