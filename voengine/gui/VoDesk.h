#pragma once
#include "ek/scene/math/EkCoord2d.h"
#include "voengine/core/root/NfDesk.h"

class NfMain;

// The toolkit's side of the root's window lists (see NfDesk): windows link
// themselves in when made and out when deleted. One per root, owned by the
// root's layers; VoDesk::Of finds the root's.
class VoDesk : public NfDesk {
public:
    VoDesk() = default;
    // Deletes the top-level windows that are left.
    ~VoDesk() override;
    VoDesk(const VoDesk&) = delete;
    VoDesk& operator=(const VoDesk&) = delete;

    // The desk of that root; null without a root.
    static VoDesk* Of(NfMain* main);

    unsigned NewHandle() override;
    VoWindow* Find(unsigned handle) const override;
    VoWindow* GetActive() const override { return m_active; }
    VoWindow* GetFirst() const override { return m_all; }
    VoWindow* GetFirstTop() const override { return m_top; }
    bool Close(unsigned handle) override;
    bool CloseAll() override;
    void ForceActive(VoWindow* window, bool centre, const GtScreen* screen) override;
    void Render(GtScreen* screen) override;
    bool HitTest(float x, float y, bool deactivate) override;
    bool Deliver(InputEvent* event) override;
    void DeleteClosed() override;
    void FreeShared() override;
    void ScreenResized(int oldWidth, int oldHeight, int newWidth, int newHeight) override;

    // A new window at the head of the list of all windows, and at the front
    // of the top-level list when it is one; out of either list again.
    void Link(VoWindow* window, bool topLevel);
    void Unlink(VoWindow* window);
    void UnlinkTop(VoWindow* window);
    // The window no longer receives input.
    void Deactivate(VoWindow* window);

    // Where a top-level window is drawn: its position from the drawing
    // origin, in whole pixels.
    EkCoord2d ScreenPos(const VoWindow* window) const;

private:

    unsigned m_lastHandle = 0;
    VoWindow* m_all = nullptr;
    VoWindow* m_top = nullptr;
    VoWindow* m_active = nullptr;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
};
