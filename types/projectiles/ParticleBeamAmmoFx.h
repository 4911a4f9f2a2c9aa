#pragma once
// The particle beam's part: the beam drawn from the emitter to the first
// thing ahead (or to the connected vehicle), through the portals on the
// way, sparks, smoke, a flickering light and scorch marks at its end, and
// the firing, discharge and impact sounds.
#include "AmmoFx.h"
#include "BeamSegments.h"

#include <memory>

class EkBlueprint;
class EkLight;
class EkWorld;
class GtTexture;
class NfParticleCluster;
class NfParticleSphereBurst;
class VoImpactMark;
class VoVehicle;

class ParticleBeamAmmoFxType : public AmmoFxType {
public:
    static constexpr const char* kScene = "Graphics\\Models\\WpParticleBeam\\particle_beam.ekf";

    explicit ParticleBeamAmmoFxType(NfMain* main);
    ~ParticleBeamAmmoFxType() override;
    bool Load(GtTextureGroup* group);
    void Free();

    EkBlueprint* segments[BeamSegments::kSizes] = {};
    GtTexture* sparks = nullptr;
    GtTexture* smoke = nullptr;
    GtTexture* lightMap = nullptr;
    NfSample* impact = nullptr;
    VoImpactMark* marks = nullptr;

private:
    EkWorld* m_world = nullptr;
};

class ParticleBeamAmmoFx : public AmmoFx {
public:
    // How far a free beam reaches.
    static constexpr float kReach = 30.0f;
    // A scorch mark is fed this often while the beam hits a wall.
    static constexpr float kMarkInterval = 0.015f;

    explicit ParticleBeamAmmoFx(ParticleBeamAmmoFxType* type);
    ~ParticleBeamAmmoFx() override;

    void SetOwner(VoVehicle* owner) { m_owner = owner; }
    void Advance(float dt);
    // The actor straight ahead of the emitter (its uid, 0 for none),
    // connected from now on.
    unsigned FindTarget();
    void DrawBeam();
    void StartSounds();
    void StopSounds();
    void Connect(unsigned uid) { m_connected = uid; }
    unsigned GetConnected() const { return m_connected; }
    bool IsFiring() const { return m_firing; }
    float GetBeamTime() const { return m_beamTime; }
    const BeamSegments& Segments() const { return m_segments; }
    EkLight* GetLight() const { return m_light; }
    EkCoord3d GetEnd() const { return m_end; }

private:
    EkCoord3d Forward() const;

    ParticleBeamAmmoFxType* m_type;
    VoVehicle* m_owner = nullptr;
    unsigned m_connected = 0;
    float m_beamTime = 0.0f;
    float m_markTimer = 0.0f;
    bool m_firing = false;
    unsigned m_impactSound = 0;
    BeamSegments m_segments;
    std::unique_ptr<NfParticleCluster> m_sparks;
    std::unique_ptr<NfParticleSphereBurst> m_sparkBurst;
    std::unique_ptr<NfParticleCluster> m_smoke;
    std::unique_ptr<NfParticleSphereBurst> m_smokeBurst;
    EkLight* m_light = nullptr;
    EkCoord3d m_end;
};
