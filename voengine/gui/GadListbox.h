#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

class GadListboxEntry;

// A scrolling list of entries laid out top to bottom (or left to right),
// with one selected entry, keyboard, wheel and mouse selection and optional
// attached scroll bars. It is the callback of its entries and bars and
// passes their events on to its own callback as its own.
class GadListbox : public VoWindow, public VoWindowCallback {
public:
    GadListbox(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle,
               VOWINDOWSTYLE style);
    // Deletes the entries, then the window deletes its other children.
    ~GadListbox() override;

    // Appended after the operations of VoWindow: selects entry (null: the
    // first), scrolls it into view and, with updateBars, moves the
    // attached scroll bars to it.
    virtual void Select(GadListboxEntry* entry, bool updateBars);

    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;
    bool ReqActivate() override;
    bool ReqDeactivate() override;
    bool WindowEvent(VoWindowEvent* event) override;

    void SetHorizontal() { m_vertical = false, m_layoutDirty = true; }
    void SetVertical() { m_vertical = true, m_layoutDirty = true; }
    bool IsVertical() const { return m_vertical; }
    void SetPostalAttach() { m_postalAttach = true, m_sortedAttach = false; }
    void SetSortedAttach() { m_sortedAttach = true, m_postalAttach = false; }
    void SetNormalAttach() { m_postalAttach = m_sortedAttach = false; }
    bool IsSorted() const { return m_sortedAttach; }
    void SetDynamicScale(bool on) { m_dynamicScale = on, m_layoutDirty = true; }
    // A list of names a player made: it keeps its size, and a row too wide
    // for it ends in the cut mark.
    void KeepSizeMarkingCutRows();
    // Rows too wide for the list narrow their glyphs to fit, down to floor
    // of their width, before they are cut (1: they are only cut).
    void NarrowLongRows(float floor) { m_rowNarrowFloor = floor, m_layoutDirty = true; }
    float GetRowNarrowFloor() const { return m_rowNarrowFloor; }
    bool IsDynamicScale() const { return m_dynamicScale; }

    GadListboxEntry* GetFirstEntry() const { return m_first; }
    GadListboxEntry* GetTopEntry() const { return m_top; }
    GadListboxEntry* GetSelected() const { return m_selected; }
    int GetEntryCount() const { return m_count; }

    // Links an entry into the chain by the attach mode and selects it;
    // nothing for an entry of another list box. Entries call it themselves.
    void Attach(GadListboxEntry* entry);
    // Unlinks it (the selection is dropped without notice).
    void Detach(GadListboxEntry* entry);
    // Deletes every entry.
    void ClearList();

protected:
    // Places the entries from the top one on and shows those that fit.
    void CalculateList();
    // The selection moves to a neighbour (cursor keys, wheel).
    void SelectNeighbour(bool next);
    // The list is left without a selection, without notice.
    void DropSelection() { m_selected = nullptr; }

    GadListboxEntry* m_top = nullptr;
    GadListboxEntry* m_selected = nullptr;
    GadListboxEntry* m_first = nullptr; // the entries are this list's children
    bool m_marksCutRows = false;
    float m_rowNarrowFloor = 1.0f;
    bool m_dynamicScale = true;
    bool m_vertical = true;
    bool m_layoutDirty = true;
    bool m_postalAttach = false;
    bool m_sortedAttach = false;
    bool m_scrollSync = true;
    int m_count = 0;
};
