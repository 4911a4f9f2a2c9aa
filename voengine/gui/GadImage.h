#pragma once
#include "voengine/gui/GadListboxEntry.h"

#include <memory>
#include <string>

class GtTextureGroup;
class GtTextureReference;

// One texture shown alone or as a list entry (then it takes the focus and
// sends event 8 when selected). With dynamic scale its size follows the
// texture; with auto centre the texture is centred in it.
class GadImage : public GadListboxEntry {
public:
    GadImage(const char* path, const char* name, float x, float y, VoWindowCallback* callback, unsigned parentHandle,
             bool tga, bool framed);
    GadImage(GtTextureGroup* group, const char* name, float x, float y, VoWindowCallback* callback,
             unsigned parentHandle, bool tga, bool framed);
    GadImage(const char* path, const char* name, GadListbox* listbox, bool tga);
    ~GadImage() override;

    // Shows name from the folder path (an own texture group) or from the
    // caller's group; whether a texture was found.
    bool SetImage(const char* path, const char* name, bool tga);
    bool SetImage(GtTextureGroup* group, const char* name, bool tga);

    void Render(GtScreen* screen) override;
    bool ReqActivate() override;
    bool ReqDeactivate() override;
    void Select() override;

    void SetDynamicScale(bool on) { m_dynamicScale = on; }
    void SetAutoCenter(bool on) { m_autoCenter = on; }
    // Null without an image.
    const char* GetImage() const { return m_hasName ? m_name.c_str() : nullptr; }
    GtTextureReference* GetTexture() const { return m_texture; }

private:
    void Construct(bool framed);
    void Drop();
    bool Take(GtTextureGroup* group, const char* name, bool tga);

    // The group of a picture loaded by path; null for one from a caller's
    // group.
    std::unique_ptr<GtTextureGroup> m_ownGroup;
    GtTextureReference* m_texture = nullptr; // from m_ownGroup or the caller's group
    std::string m_name;
    bool m_hasName = false;
    bool m_dynamicScale = true;
    bool m_autoCenter = false;
};
