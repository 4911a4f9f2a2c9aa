#pragma once
#include "voengine/core/types/NfActorType.h"

class EkBlueprint;
class EkWorld;
class GtTextureGroup;
class GtTextureReference;

// Type of interactive house scenery. A type with a model of its own
// ("Graphics\Models\<type>\<type>.ekf" with a "thirdperson" blueprint) makes
// movable objects; a type without one makes static objects that borrow the
// geometry of a level null.
class VoInteractiveType : public NfActorType {
public:
    // A name: the type has its own model file (a dependency of the type).
    // Built-in types pass null.
    VoInteractiveType(NfDatabase* database, const char* name);
    ~VoInteractiveType() override;

    // Textures, sample bank, and with an own model its world, blueprint and
    // shadow texture. Fails only when the own scene does not load; a failed
    // load keeps nothing it made.
    bool Load() override;
    void Free() override;

    bool IsLoaded() const { return m_loaded; }
    EkBlueprint* GetBlueprint() const { return m_blueprint; }
    GtTextureReference* GetShadowTexture() const { return m_shadow; }
    GtTextureGroup* GetTextureGroup() const { return m_textures; }
    bool HasOwnModel() const { return m_ownModel; }

protected:
    // Set by a subclass constructor when the type has its own model file.
    bool m_ownModel = false;

private:
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    EkBlueprint* m_blueprint = nullptr;
    GtTextureReference* m_shadow = nullptr;
    bool m_loaded = false;
};
