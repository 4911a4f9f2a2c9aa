#pragma once
#include "voengine/gui/VoWindow.h"

class GadListbox;

// The base of everything a list box holds (texts, edit fields, buttons,
// images, file and server rows): a child window linked into its list box's
// entry chain. Without a list box it is an ordinary child window.
class GadListboxEntry : public VoWindow {
public:
    // With a list box the entry starts hidden and is attached to it (which
    // selects it); subclasses pass the list box's callback side and handle
    // as callback and parent.
    GadListboxEntry(GadListbox* listbox, VoWindowCallback* callback, unsigned parentHandle);
    ~GadListboxEntry() override;

    // Virtual operations appended to those of VoWindow, in slot order.
    // The text a sorted list orders by; null: none (goes to the front).
    virtual const char* GetSortString();
    // The entry became the list's selection: sends event 5 with the entry.
    virtual void Select();
    virtual void Deselect();
    // The list cuts its entries to its width with this.
    virtual void RestrictWidth(float width);

    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;
    bool ReqActivate() override;
    bool ReqDeactivate() override;

    GadListbox* GetListbox() const { return m_listbox; }
    GadListboxEntry* GetNextEntry() const { return m_nextEntry; }
    GadListboxEntry* GetPrevEntry() const { return m_prevEntry; }
    bool IsSelectable() const { return m_selectable; }
    void SetSelectable(bool on) { m_selectable = on; }
    bool ShowsSelectionBar() const { return m_showsBar; }
    void SetShowsSelectionBar(bool on) { m_showsBar = on; }

protected:
    bool IsSelected() const;
    // The selection bar, drawn under a selected entry of a list box.
    void RenderSelectionBar(GtScreen* screen);

    bool m_selectable = true;
    bool m_showsBar = true;

private:
    friend class GadListbox;
    GadListbox* m_listbox = nullptr;
    GadListboxEntry* m_nextEntry = nullptr;
    GadListboxEntry* m_prevEntry = nullptr;
};
