#pragma once
// The assets a plug-in builds for the asset loader. They are kept here, so
// that exactly these are destroyed again, and the loader's pointers to them
// cleared, before the loader releases its entries. Main thread only.

#include "assets/AssetLoader.h"

#include <memory>
#include <string>
#include <vector>

class CBuiltAssets
{
public:
    CBuiltAssets() = default;
    CBuiltAssets(const CBuiltAssets&) = delete;
    CBuiltAssets& operator=(const CBuiltAssets&) = delete;

    // Takes the asset and points the entry's slot at it.
    void Keep(AssetType type, const std::string& name, std::unique_ptr<CAsset> asset,
              CAsset*& slot);
    // Destroys every kept asset, clearing the loader's pointers that still
    // point at one; loader may be null.
    void Destroy(CAssetLoader* loader);

    // Calls visit(name, definition, slot) for each entry of the type that
    // nothing has built yet, in name order.
    template <class Visit>
    static void ForEachUnbuilt(CAssetLoader& loader, AssetType type, Visit visit)
    {
        auto group = loader.Assets().find(type);
        if (group == loader.Assets().end())
            return;
        for (auto& [name, entry] : group->second)
            if (entry.asset == nullptr && entry.definition != nullptr)
                visit(name, *entry.definition, entry.asset);
    }

private:
    struct Built
    {
        AssetType type;
        std::string name;
        std::unique_ptr<CAsset> asset;
    };
    std::vector<Built> m_built;
};

// Whether a File attribute names a path from a root or a drive (/x, \x,
// C:\x) rather than one inside the program folder.
bool IsAbsoluteAssetPath(const std::string& file);
// Where a definition's File attribute points: a path relative to the program
// folder ('\' or '/' between its parts), or an absolute path as it stands:
// from the root ('/' or '\') or from a drive ("C:\"), on either system.
std::string ResolveAssetPath(const std::string& file);
