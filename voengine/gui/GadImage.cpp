/*
 * Shows one texture, looked up by name in a group built for a folder or in one the caller owns.
 * Both SetImage forms drop the old picture first and then go through Take, which records the name,
 * asks for the texture and may resize the window to it. The reference is borrowed from its group,
 * so a caller's group has to outlive its use here.
 */
#include "voengine/gui/GadImage.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"

GadImage::GadImage(const char* path, const char* name, float x, float y, VoWindowCallback* callback,
                   unsigned parentHandle, bool tga, bool framed)
    : GadListboxEntry(nullptr, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    Construct(framed);
    SetImage(path, name, tga);
}

GadImage::GadImage(GtTextureGroup* group, const char* name, float x, float y, VoWindowCallback* callback,
                   unsigned parentHandle, bool tga, bool framed)
    : GadListboxEntry(nullptr, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    Construct(framed);
    SetImage(group, name, tga);
}

GadImage::GadImage(const char* path, const char* name, GadListbox* listbox, bool tga)
    : GadListboxEntry(listbox, listbox, listbox ? listbox->GetHandle() : 0)
{
    // The base constructor has already attached and selected the entry, so that first notice was
    // VOWINDOWEVENT_ENTRY, not the image event.
    Construct(false);
    SetImage(path, name, tga);
}

GadImage::~GadImage() { Drop(); }

void GadImage::Construct(bool framed)
{
    SetFillColor(EkColorInt(0u));
    // Images draw no selection bar unless SetShowsSelectionBar turns it on later.
    m_showsBar = false;
    if (framed)
        SetWindowStyle(VOWINDOWSTYLE_PANEL);
    m_layoutName = "GadImage";
}

void GadImage::Drop()
{
    // The own group takes its reference with it; a caller's group keeps
    // the reference it gave out.
    m_ownGroup.reset();
    m_texture = nullptr;
    m_name.clear();
    m_hasName = false;
}

bool GadImage::Take(GtTextureGroup* group, const char* name, bool tga)
{
    // Kept even if the texture is not found, so GetImage then still returns the requested name.
    m_name = name;
    m_hasName = true;
    m_texture = group ? group->AddTexture(name, false, tga) : nullptr;
    if (GtTexture* t = GtTextureReference::GetTexture(m_texture)) {
        // The size is taken only here: switching dynamic scale on later has no effect until the
        // next SetImage.
        if (m_dynamicScale)
            SetSize(EkCoord2d(float(t->GetOriginalWidth()), float(t->GetOriginalHeight())));
        return true;
    }
    return false;
}

bool GadImage::SetImage(const char* path, const char* name, bool tga)
{
    // Dropping comes before the checks, so a null path or name clears the picture.
    Drop();
    if (!path || !name)
        return false;
    NfMain* main = NfMain::Get();
    if (main && main->GetTextureBank()) {
        m_ownGroup = std::make_unique<GtTextureGroup>(main->GetTextureBank());
        // The path goes in as an argument, so a percent sign in it is not read as a format.
        m_ownGroup->AddSearchPath("%s", path);
    }
    return Take(m_ownGroup.get(), name, tga);
}

bool GadImage::SetImage(GtTextureGroup* group, const char* name, bool tga)
{
    Drop();
    if (!group || !name)
        return false;
    return Take(group, name, tga);
}

void GadImage::Render(GtScreen* screen)
{
    if (!screen)
        return;
    RenderSelectionBar(screen);
    GtTexture* t = GtTextureReference::GetTexture(m_texture);
    if (!t)
        return;
    const EkCoord2d at = GetClientScreenPos();
    // A texture 64 wide in a window 100 wide starts 18 from the left.
    if (m_autoCenter)
        screen->Blit(t, at.x + (GetSize().x - float(t->GetOriginalWidth())) * 0.5f,
                     at.y + (GetSize().y - float(t->GetOriginalHeight())) * 0.5f);
    else
        screen->Blit(t, at.x, at.y);
}

bool GadImage::ReqActivate() { return GetListbox() != nullptr; }

bool GadImage::ReqDeactivate() { return GetListbox() != nullptr; }

void GadImage::Select() { SendWindowEvent(VOWINDOWEVENT_IMAGE, this); }
