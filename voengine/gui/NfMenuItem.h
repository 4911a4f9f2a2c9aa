#pragma once
#include <cstdint>
#include <memory>
#include <optional>

class NfMenu;
struct NfMenuOption;

// Kinds of menu items: 0 heading, 1 and 2 only while not connected (2 runs
// its action after a loading screen), 3 plain, 4 only while connected, 5
// chosen by a second click, 6 plain, 7 never shown.
using NFMENUITEMTYPE = uint32_t;
// What an item hears: 0 chosen, 1 highlighted, 2 no longer highlighted, 3
// cursor left, 4 cursor right, 5 being removed.
using NFMENUEVENT = int;

// One entry of a text menu tree. Items belong to their menu (top level) or
// their parent item; applications subclass it and override OnEvent.
class NfMenuItem {
public:
    // Linked after `after`, else among parent's children (in text order
    // when the parent is sorted), else at the end of the top level.
    NfMenuItem(const char* text, NfMenu* menu, NfMenuItem* parent, NfMenuItem* after, NFMENUITEMTYPE type,
               bool enabled);
    virtual ~NfMenuItem();
    NfMenuItem(const NfMenuItem&) = delete;
    NfMenuItem& operator=(const NfMenuItem&) = delete;

    // For event 0, true lets the menu go down to the first child.
    virtual bool OnEvent(NFMENUEVENT event);

    // The text becomes "name = value" of the option, by its kind.
    void MakeOptionName();
    void FreeChildren();

    NfMenu* GetMenu() const { return m_menu; }
    NfMenuItem* GetFirstChildItem() const { return m_firstChild; }
    NfMenuItem* GetNextItem() const { return m_next; }
    NfMenuItem* GetPrevItem() const { return m_prev; }
    NfMenuItem* GetParentItem() const { return m_parent; }
    NfMenuItem* GetFirstItem();
    NfMenuItem* GetLastItem();
    unsigned long GetPrevItemCount() const;
    unsigned long GetNextItemCount() const;
    unsigned long GetTotalItemCount() const;

    NFMENUITEMTYPE GetType() const { return m_type; }
    const char* GetText() const { return m_text.get(); }
    void SetText(const char* text);
    bool IsEnabled() const { return m_enabled; }
    void Enable(bool on) { m_enabled = on; }
    // Null: the default colour.
    void SetColor(const uint32_t* argb);
    uint32_t GetColor() const;
    bool IsSorted() const { return m_sorted; }
    void SetSorted(bool on) { m_sorted = on; }
    void SetOption(NfMenuOption* option) { m_option = option; }
    NfMenuOption* GetOption() const { return m_option; }
    // Whether the item is in the menu's tree (DeleteItem takes it out).
    bool IsLinked() const { return m_linked; }
    // Shown by the visibility rule (connected: this machine is in a
    // network game).
    bool IsShown(bool connected) const;

    uint32_t words[4] = {0, 0, 0, 0};

protected:
    bool IsParentTo(NfMenuItem* item) const;

private:
    friend class NfMenu;
    void Unlink();

    NFMENUITEMTYPE m_type;
    std::unique_ptr<char[]> m_text;
    bool m_enabled;
    std::optional<uint32_t> m_colour;
    bool m_sorted = false;
    NfMenuOption* m_option = nullptr;
    // The tree's links do not own: its menu deletes a top-level item, its
    // holder a child (FreeChildren), and whoever deletes an item first
    // unlinks it.
    NfMenuItem* m_next = nullptr;
    NfMenuItem* m_prev = nullptr;
    NfMenuItem* m_parent = nullptr;
    // The item whose children this one is linked among (null: the top
    // level). An item made after another is linked among that item's
    // siblings whatever parent it was given.
    NfMenuItem* m_holder = nullptr;
    NfMenuItem* m_firstChild = nullptr;
    NfMenu* m_menu;
    bool m_linked = true;
};

// What an item's option shows; filled by the owner. value holds a bool
// (kind 1), an int (2, 5, 7), a float (3, 6) or, for kind 4, the start of
// a text of at most textSize bytes.
struct NfMenuOption {
    const char* name = nullptr;
    int kind = 0;
    uint32_t reserved = 0;
    union {
        bool b;
        int i;
        float f;
    } value = {};
    const char* text = nullptr;
    union {
        int i;
        float f;
    } minimum = {};
    union {
        int i;
        float f;
    } maximum = {};
    // Kind 7: names indexed by the value, valueCount of them.
    const char* const* valueNames = nullptr;
    int valueCount = 0;
};
