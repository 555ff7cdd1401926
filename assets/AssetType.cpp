/*
 * Matches a name against a fixed table by exact, case-sensitive comparison and hands back the type
 * code through the reference.
 */
#include "assets/AssetType.h"

bool AssetTypeFromName(const std::string& name, AssetType& type)
{
    struct Named
    {
        const char* name;
        AssetType type;
    };
    static const Named table[] = {
        {"Image", ASSET_IMAGE},         {"ImageSection", ASSET_IMAGESECTION},
        {"Animation", ASSET_ANIMATION}, {"Sound", ASSET_SOUND},
        {"Font", ASSET_FONT},           {"Text", ASSET_TEXT},
        {"Mesh", ASSET_MESH},           {"Spline", ASSET_SPLINE},
    };
    for (const Named& entry : table)
    {
        if (name == entry.name)
        {
            type = entry.type;
            return true;
        }
    }
    // type keeps its old value here, so callers must test the result first.
    return false;
}
