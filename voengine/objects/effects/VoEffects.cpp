/*
 * Keeps the mission's impact marks in a linked list, ages them on each update and deletes the
 * expired ones. The marks link and unlink themselves and adjust the count, so the loops here only
 * delete them. The projector that paints them is made on the first request that finds a world, and
 * is shared from then on. On destruction the marks go first, then the projector, then the
 * textures.
 */
#include "voengine/objects/effects/VoEffects.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"

namespace {
const char* const kMarkTextures[] = {
    "Graphics\\Effects\\Textures\\vo_scorchmark.gti",
    "Graphics\\Effects\\Textures\\vo_glasshole.gti",
    "Graphics\\Effects\\Textures\\vo_glasshole_big.gti",
};

GtTexture* Texture(GtTextureGroup* group, const char* name)
{
    return group ? GtTextureReference::GetTexture(group->AddTexture(name, false, false)) : nullptr;
}
} // namespace

VoEffects::VoEffects(NfMain* main, NfMissionHost* mission) : m_main(main), m_mission(mission)
{
    if (main && main->GetTextureBank()) {
        m_textures = new GtTextureGroup(main->GetTextureBank());
        m_textures->AddSearchPath("Graphics\\Effects\\Textures");
    }
    if (mission)
        for (const char* path : kMarkTextures)
            new NfDependency(mission->GetDependencies(), path, 0); // the heap owns it
}

VoEffects::~VoEffects()
{
    RemoveAllEffects();
    // The marks have let their layers go, so the projector may go too; a
    // mission that deleted its world first took the projector with it.
    if (InMissionWorld(m_projector))
        delete m_projector;
    delete m_textures;
}

bool VoEffects::InMissionWorld(const EkProjector* projector) const
{
    EkWorld* world = m_mission && projector ? m_mission->GetWorld() : nullptr;
    if (!world)
        return false;
    // The world is itself searched as the first room, then its room list. The projector is only
    // compared by address, never read, so a pointer to one already deleted can be passed in.
    for (EkRoom* r = world; r; r = r == world ? world->rooms : r->nextRoom)
        for (EkProjector* p = r->projectors; p; p = p->next)
            if (p == projector)
                return true;
    return false;
}

float VoEffects::AgeingFactor(int n)
{
    // With 10 marks crowd is 0.9 and the factor 1.81; with none it is 1.
    const float crowd = kCrowding * float(n);
    return 1.0f + crowd * crowd;
}

void VoEffects::RemoveAllEffects()
{
    // Each mark's destructor moves m_firstMark on to the next one, which is what ends this loop.
    while (m_firstMark)
        delete m_firstMark;
    m_markCount = 0;
}

int VoEffects::BuildEffects(EkLoadedScene*) { return 0; }

void VoEffects::UpdateAllEffects(int64_t elapsed)
{
    const int n = m_markCount;
    if (n == 0)
        return;
    // Milliseconds to effect seconds: 20 ms with 10 marks alive is 0.02 * 1.81 = 0.0362.
    const float step = float(elapsed) * 0.001f * AgeingFactor(n);
    VoImpactMarkItem* mark = m_firstMark;
    for (int i = 0; i < n && mark; ++i) {
        // Read before the mark may be deleted, since its link goes with it.
        VoImpactMarkItem* next = mark->GetNext();
        if (!mark->Refresh(step))
            delete mark;
        mark = next;
    }
}

EkProjector* VoEffects::GetProjector()
{
    if (m_projector)
        return m_projector;
    // The store is built inside the mission's constructor, before the
    // mission is the current one: its world is asked for when needed.
    EkWorld* world = m_mission ? m_mission->GetWorld() : nullptr;
    // Nothing is stored on this path, so a later call tries again once the world exists.
    if (!world)
        return nullptr;
    EkProjector prototype;
    prototype.useAngles = true;
    prototype.enabled = true;
    prototype.SetColor(1.0f, 1.0f, 1.0f);
    prototype.SetPartial();
    prototype.SetTexture(Texture(m_textures, "vo_scorchmark"));
    // The prototype is a local; the projector kept is the one AddToRoom returns.
    m_projector = prototype.AddToRoom(world);
    // It paints static decals when fed, never a layer every frame.
    m_projector->enabled = false;
    m_projector->AddMaterial(kSurfacePlain, nullptr);
    m_projector->AddMaterial(kSurfaceWater, nullptr);
    // Glass gets its own hole texture, and is left out of the material list when that texture
    // can't be had.
    if (GtTexture* glass = Texture(m_textures, "vo_glasshole_big"))
        m_projector->AddMaterial(kSurfaceGlass, glass);
    return m_projector;
}
