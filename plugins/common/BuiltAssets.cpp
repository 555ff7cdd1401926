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
        if (entry != nullptr && entry->asset == built.asset.get())
            entry->asset = nullptr;
    }
    m_built.clear();
}

std::string ResolveAssetPath(const std::string& file)
{
    // Either system's absolute forms, on both: a path from the root ('/' or
    // '\', which the file calls of either take), or from a drive ("C:"), as
    // GetProgramPath gives them on Windows.
    const bool fromRoot = !file.empty() && (file[0] == '/' || file[0] == '\\');
    const bool fromDrive =
        file.size() >= 2 && std::isalpha(static_cast<unsigned char>(file[0])) && file[1] == ':';
    if (fromRoot || fromDrive)
        return file;
    return GetProgramPath("%s", file.c_str());
}
