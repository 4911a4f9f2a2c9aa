#pragma once
#include "types/vofx/FxModule.h"

#include "ek/render/device/GtTypes.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <initializer_list>

class EkLoadedScene;
class EkSpriteTemplate;
class EkWorld;
class GtTexture;
class GtTextureGroup;
class GtTextureReference;
class NfSample;
class NfSampleBank;

// The type of the one-shot effects: a private world for the effect's
// templates and blueprints, a texture group on the effect textures and a
// sample bank on the effect sounds. Concrete types load their own
// resources after the base and free them before it.
class FxType : public NfType {
public:
    static constexpr const char* kTexturePath = "Graphics\\Effects\\Textures";
    static constexpr const char* kSoundPath = "Sound\\Ingame\\Effects";
    // Scenes of effect objects are loaded as blueprints.
    static constexpr int kBlueprintScene = 8192;

    ~FxType() override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return FxModule::IsLastType(); }

    bool IsLoaded() const { return m_loaded; }
    EkWorld* GetWorld() const { return m_world; }
    GtTextureGroup* GetTextures() const { return m_textures; }
    NfSampleBank* GetSamples() const { return m_samples; }

protected:
    FxType(NfDatabase* database, const char* name, void* module, const char* path);

    // Data files the type needs: verified (or fetched from the host)
    // before a mission uses the type.
    void Need(std::initializer_list<const char*> paths);
    // What the concrete types load with: a console line "<type>: <what>"
    // (what may hold one %s for arg).
    void Complain(const char* what, const char* arg = nullptr) const;
    // A texture of the group; null when it does not load.
    GtTextureReference* Texture(const char* name);
    // A sprite template of the type's world; null without the texture.
    EkSpriteTemplate* Template(GtTextureReference* texture, GT_ALPHA alpha);
    // A sample of the bank. Without a sound device the game is silent and
    // no sample is missing: *missing tells whether one was wanted and not
    // found.
    NfSample* Sample(const char* name, bool* missing);
    // A scene file loaded into the type's world (its index, which the
    // caller deletes); null when it does not load.
    EkLoadedScene* Scene(const char* path);

private:
    FxModule::Counted m_counted;
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    NfSampleBank* m_samples = nullptr;
    bool m_loaded = false;
};
