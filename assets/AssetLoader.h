#pragma once
/// \file
/// The "AssetLoader" service: the registry of every asset the asset project
/// declares. It keeps a deep copy of each definition by type and name, and a
/// pointer to the asset once something has built it. The loader builds the
/// animations and splines itself; the renderer and sound plug-ins build the
/// images, sections, fonts and sounds from the same definitions, store them in
/// the entries and destroy them again before ReleaseAll. Main thread only.

#include "assets/Animation.h"
#include "assets/Asset.h"
#include "assets/AssetType.h"
#include "foundation/Service.h"
#include "xml/XMLElement.h"

#include "platform/Export.h"

#include <map>
#include <memory>
#include <string>

class XML;

struct AssetEntry
{
    /// The loader's own copy of the definition element, with its children.
    std::unique_ptr<XMLElement> definition;
    /// Null until built. Not owned: whoever built the asset destroys it and
    /// clears this pointer.
    CAsset* asset = nullptr;
};

/// By name, in byte order of the names.
using AssetEntries = std::map<std::string, AssetEntry>;
/// By type code, then by name.
using AssetMap = std::map<AssetType, AssetEntries>;

class KORVEX_API CAssetLoader : public IService
{
public:
    CAssetLoader() = default;
    /// Releases every entry as ReleaseAll does.
    ~CAssetLoader() override;
    CAssetLoader(const CAssetLoader&) = delete;
    CAssetLoader& operator=(const CAssetLoader&) = delete;

    /// Records the definitions of an asset project file. False when the file
    /// cannot be loaded or has no "AssetProject" element; nothing is recorded
    /// then. Definitions add to those already recorded; a later one of the
    /// same type and name replaces the earlier one.
    bool LoadProject(const char* path);
    /// The same for a document already read.
    bool LoadProject(const XML& document);

    /// The built asset of that type and name, or null when it is not defined
    /// or not built.
    CAsset* GetAsset(AssetType type, const std::string& name) const;

    /// Builds every spline and animation that is not built yet, in name
    /// order; the animations' frame lists are appended to the table, so their
    /// indexes follow the byte order of their names. Always true.
    bool BuildRuntimeAssets(AnimationTable& animations);
    /// Destroys the splines and animations and clears their pointers; the
    /// table keeps its lists.
    void DestroyRuntimeAssets();
    /// Drops every entry. An asset still built is reported and left to its
    /// builder.
    void ReleaseAll();

    /// The entries, for the plug-ins that read definitions and store the
    /// assets they build.
    AssetMap& Assets() { return m_assets; }
    const AssetMap& Assets() const { return m_assets; }
    /// Null when no definition of that type and name was recorded.
    AssetEntry* FindEntry(AssetType type, const std::string& name);
    const AssetEntry* FindEntry(AssetType type, const std::string& name) const;

private:
    AssetMap m_assets;
};

/// The process-wide loader, created on first use and destroyed at exit.
KORVEX_API CAssetLoader* GetAssetLoader();
