#pragma once
#include "types/vofx/FxModule.h"

#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cstdint>
#include <functional>
#include <memory>

class EkWorld;
class GtTexture;
class GtTextureGroup;
class GtTextureReference;
class NfActor;
class NfPlayer;
class NfServer;

// The trails: particles left behind an actor as it moves through the
// rooms. The host makes a trail as a public instance and configures it;
// the values go to every peer, and a peer that joins later asks for them.
class FxTrailType : public NfType {
public:
    // What a trail looks like: the world's name, the particle texture, a
    // second texture loaded with it and the blend mode.
    struct Look {
        const char* texture;
        const char* second; // or null
        GT_ALPHA alpha;
    };
    // Which instance class the type makes.
    enum class Kind { kPlain, kDamage, kBubble };

    FxTrailType(NfDatabase* database, const char* name, const Look& look, Kind kind, void* module,
                const char* path);
    ~FxTrailType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return FxModule::IsLastType(); }

    EkWorld* GetWorld() const { return m_world; }
    GtTexture* GetParticleTexture() const;
    GT_ALPHA GetAlpha() const { return m_look.alpha; }
    Kind GetKind() const { return m_kind; }

private:
    FxModule::Counted m_counted;
    Look m_look;
    Kind m_kind;
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    GtTextureReference* m_particle = nullptr;
    GtTextureReference* m_second = nullptr;
    bool m_loaded = false;
};

// The six public trail types, made one by one (which: 0 .. kTrailTypes - 1)
// in their fixed order.
constexpr int kTrailTypes = 6;
void FxCreateTrailTypes(NfDatabase* database, void* module, const char* path, int which);

class FxTrail : public NfTypeInstance {
public:
    FxTrail(NfUIDHeap* heap, NfMain* main, FxTrailType* type);
    ~FxTrail() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

    bool IsStarted() const { return m_started; }
    uint32_t GetFollowed() const { return m_followed; }
    float GetLifetime() const { return m_lifetime; }
    float GetSpeed() const { return m_speed; }
    float GetComplexity() const { return m_complexity; }
    float GetRadius() const { return m_radius; }
    uint32_t GetColour() const { return m_colour; }
    const EkPosition& GetStartPosition() const { return m_start; }
    const EkPosition& GetLastPosition() const { return m_last; }
    NfParticleCluster* GetCluster() const { return m_cluster.get(); }
    // Sub-steps the last refresh ran.
    int GetLastSubSteps() const { return m_lastSubSteps; }

    // The events that give a joining peer the trail as it stands, in
    // order, each handed to send.
    virtual void ForEachInitEvent(const std::function<void(NfEvent&)>& send) const;

protected:
    // Sends the init events to the player that asked.
    void AnswerInitRequest(NfEvent* event);
    // The start: particles made and placed; the plain trail triggers them.
    virtual void Begin();
    // Stores a value event (before the start); false when it is none.
    bool StoreValue(NfEvent* event);
    // The followed actor, null when gone.
    NfActor* Followed() const;
    // The particle count of the complexity.
    uint32_t ParticleCount() const;
    void Value(const std::function<void(NfEvent&)>& send, NFEVENT code, float value) const;
    void Integer(const std::function<void(NfEvent&)>& send, NFEVENT code, int32_t value) const;

    FxTrailType* m_trailType;
    uint32_t m_followed = 0;
    float m_lifetime = 1.5f;
    float m_speed = 0.8f;
    float m_complexity = 0.0f;
    float m_radius = 1.0f;
    uint32_t m_colour = 0x60C0C0C0u;
    EkPosition m_start;
    EkPosition m_last;
    std::unique_ptr<NfParticleCluster> m_cluster;
    NfParticleSphereBurst m_burst;
    bool m_started = false;

private:
    float m_waiting = 0.0f;
    int m_lastSubSteps = 0;
};

// The damage trails: shown while the followed vehicle's health ratio is at
// or below the limit, more particles the lower it is.
class FxDamageTrail : public FxTrail {
public:
    FxDamageTrail(NfUIDHeap* heap, NfMain* main, FxTrailType* type);
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

    float GetHealthLimit() const { return m_healthLimit; }
    float GetHealthRatio() const { return m_healthRatio; }
    float GetMaxDamage() const { return m_maxDamage; }

    void ForEachInitEvent(const std::function<void(NfEvent&)>& send) const override;

protected:
    void Begin() override;

private:
    float m_healthLimit = 1.0f;
    float m_maxDamage = 0.0f;
    float m_healthRatio = 1.0f;
};

// Bubbles while the followed vehicle is under water.
class FxBubbleTail : public FxTrail {
public:
    FxBubbleTail(NfUIDHeap* heap, NfMain* main, FxTrailType* type);
    void Refresh(int64_t elapsed) override;

protected:
    void Begin() override;
};
