#pragma once
#include "types/vofx/FxModule.h"

#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/VoTypeDatabase.h"

class EkLight;
class EkWorld;
class GtTexture;
class GtTextureGroup;
class GtTextureReference;

// "FxPersistentLight": a light with a lens star that shines, then pulses:
// it fades at its fade rate, stays dark for its pause and comes back. Told
// to end after its start, it ends at the end of its pulse with an
// explosion and, half of the time, a fire.
class FxPersistentLightType : public NfType {
public:
    FxPersistentLightType(NfDatabase* database, void* module, const char* path);
    ~FxPersistentLightType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return FxModule::IsLastType(); }
    GtTexture* GetLightMap() const;

private:
    FxModule::Counted m_counted;
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    GtTextureReference* m_lightMap = nullptr;
    bool m_loaded = false;
};

class FxPersistentLight : public NfTypeInstance {
public:
    // The light is refreshed in steps of this many milliseconds.
    static constexpr int64_t kStepMs = 100;

    FxPersistentLight(NfUIDHeap* heap, NfMain* main, FxPersistentLightType* type);
    ~FxPersistentLight() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

    bool IsStarted() const { return m_started; }
    bool WillExplode() const { return m_explode; }
    float GetAge() const { return m_age; }
    float GetNextFade() const { return m_nextFade; }
    float GetStarIntensity() const { return m_star; }
    EkLight* GetLight() const { return m_light; }

private:
    void Start();
    void End();

    FxPersistentLightType* m_type;
    float m_age = 0.0f;
    float m_nextFade = 0.0f;
    float m_fadeRate = 0.0f;
    float m_pause = 0.0f;
    float m_star = 1.0f;
    EkPosition m_position;
    EkColorFlt m_colour{1.0f, 1.0f, 1.0f};
    EkLight* m_light = nullptr;
    bool m_started = false;
    bool m_explode = false;
    float m_waiting = 0.0f;
};
