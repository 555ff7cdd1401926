/*
 * Turns asset project documents into a registry of definitions, then builds splines and animations
 * from it. LoadProject clones each definition into a map by type and name; BuildRuntimeAssets
 * later walks those clones and hangs the built object on the same entry. The entry's asset pointer
 * is the state they share: null means still to build, so destroying an asset must null it as well.
 * Built assets have to be destroyed before ReleaseAll, which forgets the pointers without
 * deleting.
 */
#include "assets/AssetLoader.h"

#include "assets/Spline.h"
#include "foundation/Log.h"
#include "foundation/TextHelpers.h"
#include "xml/XML.h"

#include <utility>

namespace
{
SplinePoint ReadSplinePoint(const XMLElement& element)
{
    SplinePoint point;
    point.position = {ParseFloat(element.GetAttribute("X")), ParseFloat(element.GetAttribute("Y")),
                      0.0f};
    point.control1 = {ParseFloat(element.GetAttribute("ControlX1")),
                      ParseFloat(element.GetAttribute("ControlY1")), 0.0f};
    point.control2 = {ParseFloat(element.GetAttribute("ControlX2")),
                      ParseFloat(element.GetAttribute("ControlY2")), 0.0f};
    // Both flags make AddPoint recompute control 2 from control 1, so the ControlX2 and ControlY2
    // just read matter only when they equal the position: control 2 then stays there.
    point.align = true;
    point.equalLength = true;
    return point;
}

CSplineAsset* BuildSpline(const XMLElement& definition)
{
    auto* spline = new CSplineAsset();
    // Only an element named "Spline" carries points; any other is an empty
    // spline.
    if (definition.GetName() != "Spline")
        return spline;
    for (const XMLElement* child = definition.FirstChild(); child != nullptr;
         child = child->NextSibling())
    {
        if (child->GetName() == "Point")
            spline->AddPoint(ReadSplinePoint(*child), -1);
    }
    return spline;
}

CAnimationAsset* BuildAnimation(const XMLElement& definition)
{
    auto* animation = new CAnimationAsset();
    for (const XMLElement* child = definition.FirstChild(); child != nullptr;
         child = child->NextSibling())
    {
        if (child->GetName() == "Frame")
        {
            // Document order is play order: Advance steps to the next index and wraps at the end.
            animation->m_frames.push_back(
                {child->GetAttribute("Section"), ParseFloat(child->GetAttribute("Length"))});
        }
    }
    return animation;
}

// Deletes the assets but keeps entries and definitions, so a later BuildRuntimeAssets can build
// them again. That build appends the animation frames anew, giving higher indexes in the same
// table unless it was cleared.
void DestroyAll(AssetEntries& entries)
{
    for (auto& named : entries)
    {
        delete named.second.asset;
        named.second.asset = nullptr;
    }
}
} // namespace

CAssetLoader::~CAssetLoader()
{
    ReleaseAll();
}

bool CAssetLoader::LoadProject(const char* path)
{
    XML document;
    if (path == nullptr || !document.LoadFile(path))
    {
        LogWarning("CAssetLoader::LoadProject could not load %s", path ? path : "(null)");
        return false;
    }
    if (!LoadProject(document))
    {
        LogWarning("CAssetLoader::LoadProject no AssetProject in %s", path);
        return false;
    }
    return true;
}

bool CAssetLoader::LoadProject(const XML& document)
{
    const XMLElement* project = document.FindElement("AssetProject");
    if (project == nullptr)
        return false;

    for (const XMLElement* group = project->FirstChild(); group != nullptr;
         group = group->NextSibling())
    {
        // Set only when AssetTypeFromName succeeds; on failure the group is skipped before type is
        // read.
        AssetType type;
        if (group->GetName() != "AssetGroup" ||
            !AssetTypeFromName(group->GetAttribute("Type"), type))
            continue;
        AssetEntries& entries = m_assets[type];
        for (const XMLElement* definition = group->FirstChild(); definition != nullptr;
             definition = definition->NextSibling())
        {
            // A replaced definition keeps the entry's built asset: its builder
            // still owns it and finds it through the entry to destroy it.
            entries[definition->GetAttribute("Name")].definition.reset(definition->Clone(true));
        }
    }
    return true;
}

// Searches with find, so asking for an unknown name adds no entry. The pointer stays good while
// more definitions are loaded, since map nodes do not move, but not past ReleaseAll.
const AssetEntry* CAssetLoader::FindEntry(AssetType type, const std::string& name) const
{
    auto byType = m_assets.find(type);
    if (byType == m_assets.end())
        return nullptr;
    auto byName = byType->second.find(name);
    return byName == byType->second.end() ? nullptr : &byName->second;
}

AssetEntry* CAssetLoader::FindEntry(AssetType type, const std::string& name)
{
    // as_const picks the const overload; without it this would call itself without end. Casting
    // const away is allowed because the object is not const here.
    return const_cast<AssetEntry*>(std::as_const(*this).FindEntry(type, name));
}

CAsset* CAssetLoader::GetAsset(AssetType type, const std::string& name) const
{
    const AssetEntry* entry = FindEntry(type, name);
    return entry != nullptr ? entry->asset : nullptr;
}

bool CAssetLoader::BuildRuntimeAssets(AnimationTable& animations)
{
    // Entries built by an earlier call stay as they are, so a second call
    // neither leaks nor appends the same frames twice.
    for (auto& named : m_assets[ASSET_SPLINE])
    {
        AssetEntry& entry = named.second;
        if (entry.asset == nullptr && entry.definition != nullptr)
            entry.asset = BuildSpline(*entry.definition);
    }
    for (auto& named : m_assets[ASSET_ANIMATION])
    {
        AssetEntry& entry = named.second;
        if (entry.asset != nullptr || entry.definition == nullptr)
            continue;
        CAnimationAsset* animation = BuildAnimation(*entry.definition);
        // The table keeps the frames and the asset keeps the index they got: with an empty table
        // and the names A and B, A gets 0 and B gets 1.
        animation->m_index = animations.AppendFrames(animation->m_frames);
        entry.asset = animation;
    }
    return true;
}

void CAssetLoader::DestroyRuntimeAssets()
{
    DestroyAll(m_assets[ASSET_SPLINE]);
    DestroyAll(m_assets[ASSET_ANIMATION]);
}

void CAssetLoader::ReleaseAll()
{
    for (const auto& byType : m_assets)
    {
        for (const auto& named : byType.second)
        {
            if (named.second.asset != nullptr)
                LogError("Asset %s is still allocated!", named.first.c_str());
        }
    }
    m_assets.clear();
}

CAssetLoader* GetAssetLoader()
{
    static CAssetLoader loader;
    return &loader;
}
