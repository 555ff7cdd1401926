#include "plugins/common/BuiltAssets.h"

#include "foundation/Paths.h"

#include <cctype>

void CBuiltAssets::Keep(AssetType type, const std::string& name, std::unique_ptr<CAsset> asset,
                        CAsset*& slot)
{
    slot = asset.get();
    m_built.push_back(Built{type, name, std::move(asset)});
}

void CBuiltAssets::Destroy(CAssetLoader* loader)
{
    for (Built& built : m_built)
    {
        // Looked up by name: the entry may have been replaced, or be gone.
        AssetEntry* entry = loader != nullptr ? loader->FindEntry(built.type, built.name) : nullptr;
        // An entry that has since been given another asset keeps its pointer.
        if (entry != nullptr && entry->asset == built.asset.get())
            entry->asset = nullptr;
    }
    m_built.clear();
}

bool IsAbsoluteAssetPath(const std::string& file)
{
    // From a root (/x, \x, \\server\share) or from a drive (C:\x, c:/x);
    // the platform's file calls take either separator on every system.
    const bool fromRoot = !file.empty() && (file[0] == '/' || file[0] == '\\');
    const bool fromDrive =
        file.size() >= 2 && file[1] == ':' &&
        ((file[0] >= 'A' && file[0] <= 'Z') || (file[0] >= 'a' && file[0] <= 'z'));
    return fromRoot || fromDrive;
}

std::string ResolveAssetPath(const std::string& file)
{
    if (IsAbsoluteAssetPath(file))
        return file;
    return GetProgramPath("%s", file.c_str());
}
