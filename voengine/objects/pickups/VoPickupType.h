#pragma once
#include "voengine/core/types/NfType.h"

class EkBlueprint;
class EkSpriteTemplate;
class EkWorld;
class GtTextureGroup;
class GtTextureReference;
class NfSample;
class NfSampleBank;

// Base of the types of collectible items. The type loads what its pickups
// share: a world of its own holding the model scene (or a sprite), the
// textures, and the sound played when a pickup is taken. Derived types load
// their model in OnLoad, usually through LoadScene.
class VoPickupType : public NfType {
public:
    static constexpr const char* kDefaultSample = "Blipp";
    static constexpr int kMaxSampleName = 256;

    explicit VoPickupType(NfDatabase* database);
    ~VoPickupType() override;

    // World, textures, sample bank and sample, then OnLoad (whose answer
    // does not matter: a type without model still makes pickups). Fails,
    // keeping nothing it made, when the sound cannot be had; without a
    // sound device the type is silent.
    bool Load() override;
    void Free() override;
    // The derived type's model or sprite; the base loads the scene named
    // after the type.
    virtual bool OnLoad();

    // "Graphics\Models\<directory>\<file>.ekf" (both default to the type
    // name) into the type's world; the blueprint is the named one, else the
    // first of "<name>_null", "<name>null" and "<type>_null" found, with
    // <name> the type name without its two-letter prefix.
    bool LoadScene(const char* directory, const char* file, const char* nullName);
    // A sprite template with the texture named like the type.
    bool LoadSprite();

    bool IsLoaded() const { return m_loaded; }
    EkWorld* GetWorld() const { return m_world; }
    GtTextureGroup* GetTextureGroup() const { return m_textures; }
    EkBlueprint* GetBlueprint() const { return m_blueprint; }
    EkSpriteTemplate* GetSpriteTemplate() const { return m_spriteTemplate; }
    NfSample* GetSample() const { return m_sample; }
    const char* GetSampleName() const { return m_sampleName; }
    // Cut to the field; an empty name means no sound.
    void SetSampleName(const char* name);
    // The type name without its two-letter prefix ("" when shorter).
    const char* GetItemName() const;

protected:
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    EkBlueprint* m_blueprint = nullptr;
    EkSpriteTemplate* m_spriteTemplate = nullptr;
    GtTextureReference* m_spriteTexture = nullptr;
    NfSampleBank* m_sampleBank = nullptr;
    NfSample* m_sample = nullptr;
    char m_sampleName[kMaxSampleName] = {};
    bool m_loaded = false;

private:
    // Error line "<type>: <what>" on the console.
    void Complain(const char* what) const;
};
