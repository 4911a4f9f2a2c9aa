#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxType.h"

class EkBlueprint;
class EkLight;
class EkNamedSrtNode;

// "FxRicochet": where a bullet strikes: a short spinning spark model with a
// light and a ricochet sound, or on water a splash model and a water
// sound; the material of the hit surface chooses.
class FxRicochetType : public FxType {
public:
    static constexpr int kRicochetSamples = 5;
    static constexpr int kWaterSamples = 2;

    FxRicochetType(NfDatabase* database, void* module, const char* path);
    ~FxRicochetType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    EkBlueprint* GetRicochet() const { return m_ricochet; }
    EkBlueprint* GetSplash() const { return m_splash; }
    GtTexture* GetLightMap() const;
    NfSample* GetRicochetSound(int i) const { return m_ricochetSounds[i]; }
    NfSample* GetWaterSound(int i) const { return m_waterSounds[i]; }

private:
    EkBlueprint* m_ricochet = nullptr;
    EkBlueprint* m_splash = nullptr;
    GtTextureReference* m_lightMap = nullptr;
    NfSample* m_ricochetSounds[kRicochetSamples] = {};
    NfSample* m_waterSounds[kWaterSamples] = {};
    bool m_ownLoaded = false;
};

class FxRicochet : public FxInstance {
public:
    // Material kinds of the surfaces a bullet can strike, and water.
    static constexpr int32_t kMaterialKinds = 25;
    static constexpr int32_t kWater = 15;

    FxRicochet(NfUIDHeap* heap, NfMain* main, FxRicochetType* type);
    ~FxRicochet() override;

    EkNamedSrtNode* GetModel() const { return m_model; }
    EkLight* GetLight() const { return m_light; }
    bool IsSplash() const { return m_splash; }
    unsigned GetVoice() const { return m_voice; }
    float GetModelScale() const { return m_scale; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    // The model's rotation: spun about y, tipped about x, turned to the
    // normal, scaled.
    void Orient(float scale);

    FxRicochetType* m_type;
    EkNamedSrtNode* m_model = nullptr;
    EkLight* m_light = nullptr;
    float m_spin = 0.0f;
    float m_scale = 0.0f;
    unsigned m_voice = 0;
    bool m_splash = false;
};
