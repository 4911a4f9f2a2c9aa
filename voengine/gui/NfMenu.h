#pragma once
#include "ek/scene/math/EkCoord2d.h"
#include "voengine/gui/NfMenuItem.h"

#include <memory>
#include <vector>

class GtFont;
class GtScreen;
class GtTextureGroup;
class GtTextureReference;
class NfMain;
struct InputEvent;

// A full-screen text menu: one level of an item tree at a time as a
// centred column in the "glow" font, with a highlight bar on the current
// item and a pointer picture; keyboard (cursor keys, Enter, Escape) and
// mouse (moves, left and right clicks). The owner opens it on NfMain,
// builds the items and each frame calls Input, Refresh, Render and
// RenderMouse.
class NfMenu {
public:
    NfMenu();
    ~NfMenu();
    NfMenu(const NfMenu&) = delete;
    NfMenu& operator=(const NfMenu&) = delete;

    // Loads the font and the pointer; a missing font leaves the items
    // undrawn. False only without a framework to load them from.
    bool Open(NfMain* main);
    void Close();
    NfMain* GetMain() const { return m_main; }

    NfMenuItem* AddItem(const char* text, NfMenuItem* parent, NfMenuItem* after, NFMENUITEMTYPE type, bool enabled);
    // Takes the item out of the tree (its children are deleted, it hears
    // event 5). The item stays allocated until it is deleted or the menu
    // goes; deleting it, or removing it again, is safe.
    void DeleteItem(NfMenuItem* item);
    void SetCurrentItem(NfMenuItem* item) { m_current = item; }
    NfMenuItem* GetCurrentItem() const { return m_current; }
    NfMenuItem* GetFirstTopItem() const { return m_first; }
    // Records item under a key code (0-255); the menu does not read it.
    void BindKey(int code, NfMenuItem* item);
    NfMenuItem* GetBoundItem(int code) const { return code >= 0 && code < 256 ? m_keys[code] : nullptr; }

    bool Input(InputEvent* event);
    void Refresh(float elapsed);
    void Render(GtScreen* screen);
    void RenderMouse(GtScreen* screen);
    void SetMousePos(EkCoord2d pos);
    EkCoord2d GetMousePos() const { return EkCoord2d(m_pointerX, m_pointerY); }

    bool IsActive() const { return m_active; }
    void Activate();
    void Deactivate() { m_active = false; }
    NfMenuItem* GotoTopItem();
    NfMenuItem* GotoParentItem(bool twoLevels);
    NfMenuItem* GotoChildItem();

    // This machine is in a network game (NfMain's server is connected).
    bool IsConnected() const;
    NfMenuItem* GetHoverItem() const { return m_hover; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetSplashState() const { return m_splash; }

protected:
    int GetTotalWidth(NfMenuItem* item);
    void SplashLoadingScreen(GtScreen* screen);
    NfMenuItem* SelectPrevItem(NfMenuItem* item);
    NfMenuItem* SelectNextItem(NfMenuItem* item);
    NfMenuItem* SelectParentItem(NfMenuItem* item);
    NfMenuItem* SelectChildItem(NfMenuItem* item);
    NfMenuItem* FindFirstItem(NfMenuItem* item);

private:
    friend class NfMenuItem;
    void ForgetRemoved(NfMenuItem* item);
    // The first selectable top-level item becomes current when there is none.
    void EnsureCurrent();
    void Choose(NfMenuItem* item);
    // Events 2 to the old and 1 to the new current item.
    void Handover(NfMenuItem* from, NfMenuItem* to);
    NfMenuItem* Step(NfMenuItem* item, bool forward);
    // Selectable by the cursor keys: shown, not a heading, not type 7.
    bool Movable(NfMenuItem* item) const;

    bool m_active = true;
    int m_lineHeight = 0;
    NfMenuItem* m_keys[256] = {};
    NfMain* m_main = nullptr;
    GtTextureReference* m_pointer = nullptr;
    std::unique_ptr<GtTextureGroup> m_pointerGroup;
    bool m_pointerMoved = false;
    bool m_buttonHeld = false;
    int m_splash = 0;
    float m_pointerX = 0.0f, m_pointerY = 0.0f;
    int m_screenWidth = 0, m_screenHeight = 0;
    int m_clickTimer = -1;
    NfMenuItem* m_hover = nullptr;
    NfMenuItem* m_pressed = nullptr;
    NfMenuItem* m_pending = nullptr;
    std::unique_ptr<GtFont> m_font;
    // The first top-level item; the menu deletes the top level, each item
    // its children.
    NfMenuItem* m_first = nullptr;
    NfMenuItem* m_current = nullptr;
    // Items taken out by DeleteItem and not deleted yet; the menu deletes
    // them when it goes, unless their owner does first.
    std::vector<NfMenuItem*> m_removed;
};
