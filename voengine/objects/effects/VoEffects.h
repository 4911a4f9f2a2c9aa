#pragma once
#include <cstdint>

class EkLoadedScene;
class EkProjector;
class GtTextureGroup;
class NfMain;
class NfMissionHost;
class VoImpactMarkItem;

// The mission's store of impact marks: decals painted into the room
// geometry where explosions and beams hit, each fading out over 30 effect
// seconds. Marks age faster the more of them there are, which bounds their
// number under heavy fire without a fixed limit. The store also keeps the
// one projector every mark painter of the mission paints with.
class VoEffects {
public:
    // Seconds of effect time a mark lasts.
    static constexpr float kMarkLife = 30.0f;
    // Per live mark: the ageing speed-up is 1 + (kCrowding n)^2.
    static constexpr float kCrowding = 0.09f;

    VoEffects(NfMain* main, NfMissionHost* mission);
    ~VoEffects();
    VoEffects(const VoEffects&) = delete;
    VoEffects& operator=(const VoEffects&) = delete;

    void RemoveAllEffects();
    void UpdateAllEffects(int64_t elapsed);
    // Scenes carry no effects of their own: 0.
    int BuildEffects(EkLoadedScene* scene);

    int GetMarkCount() const { return m_markCount; }
    VoImpactMarkItem* GetFirstMark() const { return m_firstMark; }
    GtTextureGroup* GetTextureGroup() const { return m_textures; }
    NfMain* GetMain() const { return m_main; }
    // The shared painter's projector in the mission's world, made on first
    // use; null without a world.
    EkProjector* GetProjector();

    // How much faster than game time marks age with n of them alive.
    static float AgeingFactor(int n);

private:
    friend class VoImpactMarkItem;

    // Whether the projector is still in a room of the mission's world.
    bool InMissionWorld(const EkProjector* projector) const;

    NfMain* m_main;
    NfMissionHost* m_mission;
    GtTextureGroup* m_textures = nullptr;
    int32_t m_markCount = 0;
    VoImpactMarkItem* m_firstMark = nullptr;
    EkProjector* m_projector = nullptr;
};
