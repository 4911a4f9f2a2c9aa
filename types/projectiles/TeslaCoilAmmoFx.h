#pragma once
// The tesla coil's part: the chain of up to eight links the lightning jumps
// along, the flickering arcs between them (pooled segments, placed as the
// particle beam's), a spark at each link, and the sounds.
#include "AmmoFx.h"
#include "BeamSegments.h"

#include <memory>

class EkBlueprint;
class EkSprite;
class EkSpriteTemplate;
class EkWorld;
class GtTexture;
class NfActor;
class VoVehicle;

class TeslaCoilAmmoFxType : public AmmoFxType {
public:
    static constexpr const char* kScene = "Graphics\\Models\\WpTeslaCoil\\tesla_coil.ekf";

    explicit TeslaCoilAmmoFxType(NfMain* main);
    ~TeslaCoilAmmoFxType() override;
    bool Load(GtTextureGroup* group);
    void Free();

    EkBlueprint* segments[BeamSegments::kSizes] = {};
    GtTexture* lightMap = nullptr;
    EkSpriteTemplate* sparkTemplate = nullptr;

private:
    EkWorld* m_world = nullptr;
};

class TeslaCoilAmmoFx : public AmmoFx {
public:
    // Links of a chain at most, and the entries a chain keeps.
    static constexpr int kMaxLinks = 8;
    static constexpr int kStorage = 10;
    static constexpr float kArcReach = 30.0f;

    explicit TeslaCoilAmmoFx(TeslaCoilAmmoFxType* type);
    ~TeslaCoilAmmoFx() override;

    void SetOwner(VoVehicle* owner) { m_owner = owner; }
    void Advance(float dt);
    void ClearChain() { m_length = 0; }
    // Chain lightning from uid (0: what lies straight ahead within range).
    void BuildChain(unsigned uid, float range);
    // One entry from a peer: link uid at index (0..7), or with uid 0 the
    // chain cut to index links (0..8). Anything else is ignored: false.
    bool SetChainEntry(unsigned uid, int index);
    void DrawArcs();
    void StartSounds();
    void StopSounds();

    int GetLength() const { return m_length; }
    unsigned GetLink(int i) const { return i >= 0 && i < m_length ? m_chain[i] : 0; }
    bool IsFiring() const { return m_firing; }
    float GetPhase() const { return m_phase; }
    const BeamSegments& Segments() const { return m_segments; }
    int CountSparks() const;

private:
    void DrawArcAhead();
    void DrawArcBetween(NfActor* a, NfActor* b);
    void ShowSpark(NfActor* actor, int i);
    NfActor* Actor(unsigned uid) const;

    TeslaCoilAmmoFxType* m_type;
    VoVehicle* m_owner = nullptr;
    bool m_firing = false;
    float m_phase = 0.0f;
    BeamSegments m_segments;
    unsigned m_chain[kStorage] = {};
    int m_length = 0;
    std::unique_ptr<EkSprite> m_sparks[kStorage];
};
