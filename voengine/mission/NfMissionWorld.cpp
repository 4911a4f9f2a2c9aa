// World initialisation: interactive objects for the marked nulls, unique
// names for the nulls of placed objects, and scenes loaded on request.
#include "voengine/mission/NfMission.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Does nothing: it fills the callback argument of the scene load, so loading progress goes
// unreported.
void ProgressCallback(int, char*) {}
} // namespace

// Walks the global nulls and creates one public instance for each placement record whose type is
// found. It returns false only when there is no world; an unknown type or a failed creation is
// printed and the walk goes on.
bool NfMission::InitWorld(EkWorld* world, bool)
{
    world = m_world;
    if (!world) {
        NfPrint("InitWorld( pWorld=NULL )\n");
        return false;
    }
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    int correct = 0;
    int ignored = 0;
    for (EkNull* null = world->GetNextGlobalNull(nullptr); null; null = world->GetNextGlobalNull(null)) {
        if (!null->userData || null->userDataSize <= 0)
            continue;
        std::string typeName;
        const VoPlacementRecord::Kind kind = VoPlacementRecord::Identify(null->userData, null->userDataSize, &typeName);
        if (kind == VoPlacementRecord::kIgnored)
            ++ignored;
        // Records that are neither placements nor marked as ignored are passed over without being
        // counted.
        if (kind != VoPlacementRecord::kPlacement)
            continue;
        // Counted before the type is looked up, so the total printed as correct includes
        // placements for which no instance was made.
        ++correct;
        NfType* type = database ? database->GetType(typeName.c_str(), true) : nullptr;
        if (!type) {
            NfPrint("InitWorld: Type %s not found.\n", typeName.c_str());
            continue;
        }
        NfTypeInstance* instance = type->CreatePublicInstance(this);
        if (!instance) {
            NfPrint("InitWorld: Couldn't create type %s.\n", typeName.c_str());
            continue;
        }
        // The instance learns its null's name through an event addressed by its UID; a null
        // without a name sends an empty string.
        NfEventString name(instance->GetUID(), EVENT_SETNAME);
        name.SetString(null->name.GetName() ? null->name.GetName() : "");
        name.Process(m_main);
    }
    NfPrint("%d correct and %i ignored nulls, ", correct, ignored);
    NfPrint("Done!\n");
    return true;
}

// Names the nulls with user data in the tree under node, depth first, and returns the next free
// number. Starting at 5 with two such nulls gives $unique5 and $unique6 and returns 7; feed the
// result into the next call to keep names distinct.
int NfMission::SetUniqueName(EkSrtNode* node, int n)
{
    if (!node)
        return n;
    if (node->IsNull()) {
        EkNull* null = static_cast<EkNull*>(node);
        if (null->userData && null->userDataSize > 0) {
            char name[32];
            std::snprintf(name, sizeof name, "$unique%d", n);
            null->name.SetName(name);
            null->CreateDynamicBsp(true);
            null->EnableDynamicBsp(true);
            // Returns before the child loop, so nulls below a named null keep their names and use
            // up no numbers.
            return n + 1;
        }
    }
    for (EkSrtNode* child = node->firstChild; child; child = child->nextSibling)
        n = SetUniqueName(child, n);
    return n;
}

EkLoadedScene* NfMission::LoadScene(const char* path, bool)
{
    if (!path || !m_world)
        return nullptr;
    // Only a backslash counts as a separator: "a\b.x" is printed as "b.x", while a path with none
    // is printed whole.
    const char* slash = std::strrchr(path, '\\');
    NfPrint("Loading %s, ", slash ? slash + 1 : path);
    EkLoadedScene* scene = m_world->LoadScene(path, m_textures.get(), 0, ProgressCallback);
    NfPrint(scene ? "Success, " : "Failed!\n");
    return scene;
}
