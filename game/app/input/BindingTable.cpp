/*
 * Keeps the bindings of three input tables in arrays whose sizes are fixed at construction. Set
 * resolves a text into steps and stores the result as an immutable shared object; Get hands out
 * its text and Find the whole binding. An index outside the table reads as unbound and is refused
 * by Set.
 */
#include "app/input/BindingTable.h"

#include <cassert>

namespace {

constexpr NFBINDINGS kAllTables[] = {NFBINDINGS::Keys, NFBINDINGS::MouseButtons, NFBINDINGS::JoystickButtons};

} // namespace

BindingTable::BindingTable(Binding::CommandOf commandOf) : m_commandOf(commandOf)
{
    for (const NFBINDINGS table : kAllTables)
        m_tables[Slot(table)].resize(size_t(Size(table)));
}

int BindingTable::Slot(NFBINDINGS table)
{
    // The enumerator's value is the array index, so the three must stay numbered 0 to 2.
    const int slot = int(table);
    assert(slot >= 0 && slot < kTables);
    return slot;
}

int BindingTable::Size(NFBINDINGS table) const
{
    switch (table) {
    case NFBINDINGS::Keys: return kKeys;
    case NFBINDINGS::MouseButtons: return kMouseButtons;
    case NFBINDINGS::JoystickButtons: break;
    }
    return kJoystickButtons;
}

std::shared_ptr<const Binding> BindingTable::Find(NFBINDINGS table, int index) const
{
    const Entries& entries = m_tables[Slot(table)];
    return index >= 0 && index < int(entries.size()) ? entries[size_t(index)] : nullptr;
}

const char* BindingTable::Get(NFBINDINGS table, int index) const
{
    const Entries& entries = m_tables[Slot(table)];
    if (index < 0 || index >= int(entries.size()) || !entries[size_t(index)])
        return nullptr;
    // The pointer belongs to the stored binding: it holds until the entry is set again or cleared,
    // unless a result of Find still shares it.
    return entries[size_t(index)]->text.c_str();
}

bool BindingTable::Set(NFBINDINGS table, int index, const char* text)
{
    Entries& entries = m_tables[Slot(table)];
    if (index < 0 || index >= int(entries.size()))
        return false;
    // The old object is replaced, not changed, so whoever holds it from Find keeps its steps
    // intact. Null unbinds, while an empty text still makes a binding, one without steps.
    entries[size_t(index)] = text ? std::make_shared<const Binding>(Binding::Make(text, m_commandOf)) : nullptr;
    return true;
}

void BindingTable::Clear()
{
    for (Entries& entries : m_tables)
        for (std::shared_ptr<const Binding>& entry : entries)
            entry.reset();
}

bool BindingTable::IsEmpty() const
{
    for (const Entries& entries : m_tables)
        for (const std::shared_ptr<const Binding>& entry : entries)
            if (entry)
                return false;
    return true;
}
