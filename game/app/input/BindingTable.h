#pragma once
#include "app/input/Binding.h"

#include "voengine/core/root/NfBindings.h"

#include <memory>
#include <vector>

// The game's three binding tables: keys by key code, mouse buttons and
// joystick buttons by number. Each entry is unbound or holds its own copy
// of a text with the steps the text was resolved to when it was bound.
class BindingTable final : public NfBindings {
public:
    static constexpr int kKeys = 256;
    static constexpr int kMouseButtons = 9;
    static constexpr int kJoystickButtons = 32;

    // commandOf resolves the state parts of every text bound from now on.
    explicit BindingTable(Binding::CommandOf commandOf);

    int Size(NFBINDINGS table) const override;
    const char* Get(NFBINDINGS table, int index) const override;
    bool Set(NFBINDINGS table, int index, const char* text) override;

    // The entry's binding; null when unbound or outside the table. Shared:
    // a binding one of whose own steps rebinds its key lives on until it
    // has run.
    std::shared_ptr<const Binding> Find(NFBINDINGS table, int index) const;
    // Unbinds every entry of the three tables.
    void Clear();
    bool IsEmpty() const;

private:
    using Entries = std::vector<std::shared_ptr<const Binding>>;
    static constexpr int kTables = 3;
    static int Slot(NFBINDINGS table);

    Binding::CommandOf m_commandOf;
    Entries m_tables[kTables];
};
