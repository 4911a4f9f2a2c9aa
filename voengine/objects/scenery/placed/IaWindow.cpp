/*
 * Loads the shard scene once per type and lets each pane break into its own instance of it. A shot
 * first fixes the throw direction, then the base class sends the hit. Shatter builds the instance,
 * the burst and the cluster and hands each piece to a particle, and later refreshes advance the
 * cluster. A set m_instance also marks the pane as shattered, so a second Shatter does nothing.
 */
#include "voengine/objects/scenery/placed/IaWindow.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/effects/particles/NfParticleConeBurst.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"
#include "voengine/objects/scenery/placed/IaShardParticle.h"

#include <cmath>
#include <cstdio>

IaWindowType::IaWindowType(NfDatabase* database) : IaBreakableType(database)
{
    iabuiltin::Name(this, "IaWindow");
}

IaWindowType::~IaWindowType() { Free(); }

void IaWindowType::Free()
{
    // Load also calls this when it fails halfway, so the members may be unset. They are cleared
    // here so that a later call, such as the destructor's, finds no scratch world to delete twice.
    VoInteractiveType::Free();
    m_blueprint = nullptr;
    delete m_windowScratch;
    m_windowScratch = nullptr;
    m_windowLoaded = m_placedLoaded = false;
}

bool IaWindowType::Load()
{
    if (m_windowLoaded)
        return true;
    // Windows have neither the smoke texture nor the material sounds.
    if (!VoInteractiveType::Load())
        return false;
    iabuiltin::Sound(this, "breakglass", kSoundBreak, 5.0f, 40.0f);
    NfDatabase* database = GetDatabase();
    NfMain* main = GetMain();
    if (!m_windowScratch && database && database->GetEkRoot()) {
        m_windowScratch = new EkWorld(database->GetEkRoot());
        m_windowScratch->name.SetName(GetName());
    }
    if (GtTextureGroup* textures = GetTextureGroup())
        textures->AddSearchPath("Graphics\\Effects\\Textures");
    EkLoadedScene* scene =
        m_windowScratch ? m_windowScratch->LoadScene(kShardScene, GetTextureGroup(), 0x2000, nullptr) : nullptr;
    // The scene is null both when there is no scratch world and when loading failed.
    if (!scene) {
        if (main)
            main->Write("IaWindowType: Unable to load shards scene!\n");
        Free();
        return false;
    }
    m_blueprint = scene->GetBlueprintByName("shards");
    // Only the blueprint is kept. The scene object is deleted before the check, so the failing
    // path does not leak it.
    delete scene;
    if (!m_blueprint) {
        if (main)
            main->Write("IaWindowType: Unable to find shards null in shard scene!\n");
        Free();
        return false;
    }
    m_windowLoaded = m_placedLoaded = true;
    return true;
}

NfTypeInstance* IaWindowType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_windowLoaded && !Load())
        return nullptr;
    return new IaWindow(heap, main, this);
}

IaWindow::IaWindow(NfUIDHeap* heap, NfMain* main, IaWindowType* type) : IaBreakable(heap, main, type), m_windowType(type)
{
    m_dropsPickups = false;
    m_copiesShards = false;
}

IaWindow::~IaWindow()
{
    // The flying pieces are the particles' own; what is left of the shard
    // scene is the window's.
    m_pieceCluster.reset();
    if (m_instance)
        m_instance->DeleteHierarchy();
}

void IaWindow::ProcessEvent(NfEvent* event)
{
    int64_t ms = 0;
    if (event && iabuiltin::IsRefresh(event->GetType()) && m_pieceCluster && m_pieceCluster->IsTriggered() &&
        iabuiltin::Elapsed(event, &ms))
        m_pieceCluster->Refresh(ms);
    IaBreakable::ProcessEvent(event);
}

void IaWindow::OnShot(const IaShot& shot)
{
    // Once the pane is broken or shattered, further shots no longer change the direction.
    if (!m_instance && !m_broken && m_null) {
        m_null->GetWorldRelation();
        const EkCoord3d z = m_null->world.row2;
        const float speed = std::sqrt(shot.velocity.LengthSq());
        const EkCoord3d along = speed > 0.0f ? shot.velocity * (1.0f / speed) : EkCoord3d();
        // With z (0,0,1) and a shot flying (0,0,-20) the dot product is -1, so the throw is
        // (0,0,-1). A shot without speed gives 0 and also takes the negated axis.
        m_throw = along.Dot(z) > 0.0f ? z : z * -1.0f;
    }
    // The direction must be set before this call: on the server it processes the hit at once, and
    // the hit event carries no direction.
    IaPlaced::OnShot(shot);
}

// The pane's pieces are made once, placed in the pane's frame and thrown
// out in a cone the way the last shot went.
void IaWindow::Shatter()
{
    if (m_instance)
        return;
    // Played before the checks below, so a pane without a blueprint or null is still heard.
    PlaySoundA(IaWindowType::kSoundBreak);
    EkBlueprint* print = m_windowType->GetShardBlueprint();
    if (!print || !m_null)
        return;
    m_instance = print->MakeInstance(m_null->GetRoom(), true);
    if (!m_instance)
        return;
    // The pieces start hidden; IaShardParticle::Refresh unhides each one once it has
    // placed-particle data to follow.
    m_instance->Hide(true);
    m_null->GetWorldRelation();
    const EkSRT& frame = m_null->world;
    // Without a shot (a script broke it) the pieces fly out of the front.
    EkCoord3d axis = m_throw;
    if (!(axis.LengthSq() > 0.0f))
        axis = frame.row2;
    if (axis.LengthSq() > 0.0f)
        axis.Normalize();
    m_pieceBurst.reset(new NfParticleConeBurst);
    m_pieceBurst->SetData(3.0f, 0.5f, 0.2f, 0.05f, 0.1f, 4.0f, 2.0f, 1.0f);
    m_pieceBurst->acceleration.y = -6.0f;
    m_pieceBurst->axis = axis;
    m_pieceCluster.reset(new NfParticleCluster(m_main));
    // The cluster gets a plain pointer, so the burst must outlive it; the destructor resets the
    // cluster first.
    m_pieceCluster->SetGenerator(m_pieceBurst.get());
    m_pieceCluster->looping = false;
    m_pieceCluster->recycle = false;
    EkPosition at;
    at = frame.pos;
    at.room = m_null->GetRoom();
    m_pieceCluster->SetPosition(at);
    // Counts up until a name is missing, so the numbering must have no gap: with shard1, shard2
    // and shard4, only two pieces fly and shard4 stays hidden under the instance.
    for (int i = 1;; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "shard%d", i);
        EkNamedSrtNode* piece = m_instance->GetByName(name, true);
        if (!piece)
            break;
        const EkCoord3d p = piece->localPos;
        // Turns the piece's position into the pane's axes. With row0 (0,0,-1) and row1 (0,1,0),
        // the position (2,1,0) becomes (0,1,-2). The pane's own position is left out, as the
        // particle supplies it.
        piece->localPos = frame.row0 * p.x + frame.row1 * p.y + frame.row2 * p.z;
        piece->SetMatrixRotation();
        EkMatrixRot r = frame.Transpose();
        const float s = frame.scale;
        // For scale 2 the rows are multiplied by 0.25, scale becomes 0.5 and invScaleSq 4, which
        // is 1 / (0.5 * 0.5). A zero scale is skipped because it would divide by zero.
        if (s != 0.0f) {
            r.row0 = r.row0 * (1.0f / (s * s));
            r.row1 = r.row1 * (1.0f / (s * s));
            r.row2 = r.row2 * (1.0f / (s * s));
            r.scale = 1.0f / s;
            r.invScaleSq = s * s;
        }
        // The piece leaves the shard scene: its particle owns it now.
        const EkCoord3d offset = piece->localPos;
        piece->SetParent(nullptr);
        piece->localRot = r;
        piece->localPos = offset;
        piece->NotifyChange();
        new IaShardParticle(m_pieceCluster.get(), piece, offset); // the cluster owns it
        ++m_pieces;
    }
    // Comes last, when every piece has its particle; ProcessEvent leaves the cluster alone until
    // it is triggered.
    m_pieceCluster->Trigger(0.04f);
}
