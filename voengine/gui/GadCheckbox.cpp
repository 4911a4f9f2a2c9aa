/*
 * Draws a toggle button as a checked or unchecked box followed by its label. Both constructors end
 * in Construct, which stores the label and fixes the height. Render picks the texture by state and
 * then fits the width to what it drew, so the width is only right after a first frame. State
 * changes go through the base class with the label text attached.
 */
#include "voengine/gui/GadCheckbox.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"

GadCheckbox::GadCheckbox(float x, float y, const char* label, GadButtonGroup* group, unsigned parentHandle,
                         VoWindowCallback* callback)
    : GadButton(x, y, group, parentHandle, callback)
{
    Construct(label);
}

GadCheckbox::GadCheckbox(float x, float y, const char* label, GadListbox* listbox, GadButtonGroup* group,
                         unsigned parentHandle, VoWindowCallback* callback)
    : GadButton(x, y, listbox, group, parentHandle, callback)
{
    Construct(label);
}

void GadCheckbox::Construct(const char* label)
{
    m_toggle = true;
    m_hasLabel = label != nullptr;
    // A null label is stored as an empty string; m_hasLabel is what tells the two apart later.
    m_label = label ? label : "";
    SetSize(EkCoord2d(GetSize().x, 16.0f));
}

void GadCheckbox::Render(GtScreen* screen)
{
    if (!screen)
        return;
    // The width is rebuilt every frame from what is drawn.
    float width = 0.0f;
    int boxHeight = 0;
    const EkCoord2d at = GetClientScreenPos();
    GtTexture* box =
        m_state
            ? GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_CHECKBOX_CHECK, "checkbox_check"))
            : GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_CHECKBOX_UNCHECK, "checkbox_uncheck"));
    if (box) {
        screen->Blit(box, at.x, at.y);
        width = float(box->GetOriginalWidth());
        boxHeight = box->GetOriginalHeight();
    }
    GtFont* font = GetWindowFont(VOWINDOWFONT_TYPEWRITER, "Graphics\\Fonts\\typewriter.fnt");
    if (font && m_hasLabel) {
        font->SetScreen(screen);
        font->SetColor(EkColorInt(0xFFFFFFFFu));
        // Centres the text on the box: a box 16 high and text 10 high give an offset of 3, while
        // text 20 high gives -2.
        const int offset = box ? (boxHeight - font->GetStringHeight("%s", m_label.c_str())) / 2 : 0;
        font->Print(GuiWhole(at.x + width), GuiWhole(at.y) + offset, m_label.c_str());
        width += float(GuiTextWidth(font, m_label.c_str()));
    }
    // When nothing was drawn the width becomes 0; the height is kept.
    SetSize(EkCoord2d(width, GetSize().y));
}

void GadCheckbox::SetState(bool on) { ChangeState(on, m_hasLabel ? const_cast<char*>(m_label.c_str()) : nullptr); }
