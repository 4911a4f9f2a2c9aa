/*
 * Lays variables and inherited objects out as one flat array of cells, and creates, clears and
 * frees arrays of that shape. Own variables and inheritance records are linked lists with the
 * newest at the head, each entry holding the cell count at the moment it was added. Lookups and
 * cell clean-up go on into the inherited objects and add the block's offset to the cells found
 * there. An array keeps the size it was allocated with, so the layout must be finished before
 * AllocCells is called.
 */
#include "voengine/mission/script/VoVariableScope.h"

#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoStringTable.h"

#include <cassert>
#include <cstdio>
#include <new>

VoVariableScope::VoVariableScope()
    : m_nameCounter(42), m_cells(0), m_base(0), m_variables(nullptr), m_total(0), m_inherited(nullptr), m_weight(1),
      m_inheritors(0), m_stringCellsKnown(false)
{
}

VoVariableScope::~VoVariableScope()
{
    while (m_variables) {
        VoVariable* next = m_variables->next;
        delete m_variables;
        m_variables = next;
    }
    while (m_inherited) {
        VoInheritance* next = m_inherited->next;
        // Inheriting objects are always newer than what they inherit and
        // the database destroys the newest first.
        assert(m_inherited->object->m_inheritors > 0);
        --m_inherited->object->m_inheritors;
        delete m_inherited;
        m_inherited = next;
    }
}

bool VoVariableScope::AddVariable(const char* name, eTypes type)
{
    const int cells = type == VOTYPE_COORD3D ? 3 : 1;
    // Subtracting from the limit keeps the sum from overflowing: a coord3d still fits at 65533
    // cells, reaching 65536, and is refused at 65534.
    if (IsFrozen() || m_cells > kMaxCells - cells)
        return false;
    m_variables = new VoVariable{m_cells, type, name ? name : "", m_variables};
    m_cells += cells;
    m_stringCellsKnown = false;
    return true;
}

const char* VoVariableScope::AddNumberedVariable(eTypes type)
{
    char name[32];
    // The width of 3 pads with a space, so the first name is "@unique 42". The number is used up
    // even when AddVariable then refuses.
    snprintf(name, sizeof(name), "@unique%3d", m_nameCounter++);
    if (!AddVariable(name, type))
        return nullptr;
    return m_variables->name.c_str();
}

VoVariable* VoVariableScope::FindVariable(const char* name) const
{
    if (!name)
        return m_variables;
    for (VoVariable* v = m_variables; v; v = v->next)
        if (v->name == name)
            return v;
    for (VoInheritance* i = m_inherited; i; i = i->next)
        if (VoVariable* v = i->object->FindVariable(name))
            return v;
    return nullptr;
}

int VoVariableScope::GetVariableIndex(const char* name) const
{
    if (!name)
        return -1;
    for (VoVariable* v = m_variables; v; v = v->next)
        if (v->name == name)
            return m_base + v->index;
    for (VoInheritance* i = m_inherited; i; i = i->next) {
        const int index = i->object->GetVariableIndex(name);
        // When a coord3d is declared before the inheritance, the block starts at offset 3, so
        // index 1 inside the object becomes 4 here.
        if (index >= 0)
            return i->offset + m_base + index;
    }
    return -1;
}

bool VoVariableScope::InheritsFrom(const VoVariableScope* scope) const
{
    for (VoInheritance* i = m_inherited; i; i = i->next)
        if (i->object == scope || i->object->InheritsFrom(scope))
            return true;
    return false;
}

bool VoVariableScope::Inherit(VoObject* object)
{
    if (!object || object == this || object->InheritsFrom(this))
        return false;
    // Weights add up with repeats: an object that inherits a plain one weighs 2, and a scope
    // inheriting both of them weighs 1 + 1 + 2 = 4.
    if (m_weight > kMaxInheritance - object->m_weight || m_cells > kMaxCells - object->m_cells)
        return false;
    m_inherited = new VoInheritance{object, m_cells, m_inherited};
    m_cells += object->m_cells;
    m_total += object->m_cells;
    m_weight += object->m_weight;
    ++object->m_inheritors;
    m_stringCellsKnown = false;
    // Runs after the counts are updated, so an override sees the new block in place.
    OnInherited();
    return true;
}

VoCell* VoVariableScope::AllocCells() const
{
    if (m_cells <= 0)
        return nullptr;
    VoCell* cells = new (std::nothrow) VoCell[static_cast<size_t>(m_cells)]();
    if (cells)
        InitCells(cells);
    return cells;
}

void VoVariableScope::InitCells(VoCell* cells) const
{
    if (!cells)
        return;
    for (VoInheritance* i = m_inherited; i; i = i->next)
        i->object->InitCells(cells + m_base + i->offset);
    // String cells are overwritten here without a release, so an array already in use needs
    // ReleaseStrings first.
    for (VoVariable* v = m_variables; v; v = v->next)
        if (v->type != VOTYPE_UNTYPED && v->type != VOTYPE_COORD3D)
            cells[m_base + v->index].SetBits(0);
}

const std::vector<int>& VoVariableScope::GetStringCells() const
{
    // Inherited layouts are frozen, so only this scope's own changes make
    // the list stale.
    if (!m_stringCellsKnown) {
        m_stringCells.clear();
        for (VoInheritance* i = m_inherited; i; i = i->next)
            for (int cell : i->object->GetStringCells())
                m_stringCells.push_back(m_base + i->offset + cell);
        for (VoVariable* v = m_variables; v; v = v->next)
            if (v->type == VOTYPE_STRING)
                m_stringCells.push_back(m_base + v->index);
        m_stringCellsKnown = true;
    }
    return m_stringCells;
}

void VoVariableScope::ReleaseStrings(VoCell* cells, const VoStringTable& strings) const
{
    if (!cells)
        return;
    for (int cell : GetStringCells()) {
        strings.Release(cells[cell].Handle());
        // Clearing the handle keeps a later pass, such as the one in FreeCells, from releasing the
        // same string twice.
        cells[cell].SetHandle(0);
    }
}

void VoVariableScope::FreeCells(VoCell* cells, const VoStringTable& strings) const
{
    if (!cells)
        return;
    ReleaseStrings(cells, strings);
    delete[] cells;
}
