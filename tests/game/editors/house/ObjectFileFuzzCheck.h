/*
 * Writes the input as the one object file of a folder, scans that folder with a fresh catalogue,
 * loads the entry found and places an object of it in a room. A file that is not catalogued or
 * does not load is a valid outcome; what counts is that the catalogue, the entry and the placed
 * object agree about it. The file must be written before the scan, and the catalogue ends before
 * the worlds' root and the texture bank.
 */
#pragma once
// What the object catalogue's scan and an entry's Load must hold on any
// ".object" file; shared by the fuzz target and the regression test of its
// fixtures. The data root must hold the test house's scene (WriteScene).
#include "HouseSceneKit.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace objectfuzz {

constexpr const char* kFolder = "Fuzz\\Objects";
constexpr const char* kFile = "Fuzz\\Objects\\input.object";

inline bool WriteInput(const uint8_t* data, size_t size)
{
    if (!pl::MakeDirs(kFolder))
        return false;
    FILE* f = pl::FOpen(kFile, "wb");
    if (!f)
        return false;
    // An empty input skips fwrite, as its data pointer may be null.
    const bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the condition, so the file is closed even after a short write, and a
    // failed flush counts as a failure.
    return std::fclose(f) == 0 && whole;
}

// Null when the input held; otherwise what went wrong.
inline const char* Check(const uint8_t* data, size_t size)
{
    // An input that could not be written says nothing about the catalogue, so it is no finding.
    if (!WriteInput(data, size))
        return nullptr;
    EkRoot root;
    GtTextureBank bank;
    EkWorld* preview = new EkWorld(&root);
    EkWorld* house = new EkWorld(&root);
    EkRoom* room = house->CreateRoom();
    room->name.SetName("hall");
    const char* why = nullptr;
    {
        ObjectCatalog catalog(&bank, preview);
        catalog.AddFolder(kFolder);
        const int count = catalog.Scan();
        if (count > 1 || count != catalog.Count())
            return "one file made more than one entry";
        ObjectCatalogEntry* entry = catalog.FindByPath(kFile, false);
        if (count == 1 && !entry)
            return "the entry is not listed under its path";
        if (entry) {
            const bool loaded = entry->Load();
            const EkCoord3d g = entry->GetGravity();
            // The chain keeps the first broken rule. The kind is compared with the input's own
            // first four bytes, and only after a load.
            if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z))
                why = "a gravity that is not finite was taken";
            else if (loaded && (!entry->GetBlueprint() || !entry->IsLoaded()))
                why = "loaded without a blueprint";
            else if (!loaded && entry->IsLoaded())
                why = "a failed load counts as loaded";
            else if (loaded && size >= 4 && entry->WasModel() != (std::memcmp(data, "MODL", 4) == 0))
                why = "the kind does not follow the container";
            LevelObjectList list;
            LevelObject* placed = new LevelObject(list, entry);
            EkNamedSrtNode* node = placed->CreateNode(room);
            // Placing must give a node exactly when Load succeeded; an earlier finding is not
            // overwritten.
            if (!why && (node != nullptr) != loaded)
                why = "a node was made without a loaded entry, or none with one";
            // The placed object was made from the entry, so it goes before the entry's node is
            // freed.
            list.DeleteAll();
            entry->FreeNode();
        }
    }
    return why;
}

} // namespace objectfuzz
