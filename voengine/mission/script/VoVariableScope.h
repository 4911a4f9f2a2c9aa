#pragma once
#include "voengine/mission/script/VoTypes.h"

#include <string>
#include <vector>

class VoObject;
class VoStringTable;
struct VoCell;

// One declared variable of a scope: its cell index within the scope.
struct VoVariable {
    int index;
    eTypes type;
    std::string name;
    VoVariable* next;
};

// An inherited object and the cell offset of its block in the inheriting
// scope.
struct VoInheritance {
    VoObject* object;
    int offset;
    VoInheritance* next;
};

// The cell layout of a compiled object (its processes' main cells) or event
// (its threads' local cells). Own variables take cells in declaration
// order; an inherited object's cells lie as one block at the cell count
// reached when it was inherited, and later variables follow the block.
//
// Layouts stay small and acyclic whatever a script declares: a scope holds
// at most kMaxCells cells and its inheritance, counted out in full (an
// object inherited twice counts twice), at most kMaxInheritance objects; an
// object never inherits itself, directly or through others; and once an
// object has been inherited its layout is frozen, because the inheriting
// scopes placed its block by the size it had then.
class VoVariableScope {
public:
    static constexpr int kMaxCells = 65536;
    static constexpr int kMaxInheritance = 256;

    VoVariableScope();
    virtual ~VoVariableScope();
    VoVariableScope(const VoVariableScope&) = delete;
    VoVariableScope& operator=(const VoVariableScope&) = delete;

    // A new variable at the current cell count; the count grows by 3 for a
    // coord3d and by 1 for any other type. False (nothing added) when the
    // cells would exceed kMaxCells or the layout is frozen.
    bool AddVariable(const char* name, eTypes type);
    // Adds a variable named "@unique%3d" with the next number of the scope
    // (from 42) and returns its name, which lives as long as the variable;
    // null when AddVariable refuses.
    const char* AddNumberedVariable(eTypes type);
    // The newest own variable of that exact name, else the first found in
    // the inherited objects, newest inheritance first; null when none. A
    // null name gives the newest own variable (walk on along next).
    VoVariable* FindVariable(const char* name) const;
    // The cell index of the variable FindVariable finds, within this scope;
    // -1 when none.
    int GetVariableIndex(const char* name) const;
    // Places the object's cells as a block at the current cell count. False
    // (nothing recorded) for null, for this scope's own object, for an
    // object that inherits this one, and when a limit would be passed.
    bool Inherit(VoObject* object);

    // A cell array for this layout, all cells zero (coord3d and untyped
    // variables too); null without cells or memory. Free it with FreeCells.
    VoCell* AllocCells() const;
    // Zeroes the cells of the variables (inherited blocks included), except
    // those of coord3d and untyped variables, which keep what they hold.
    void InitCells(VoCell* cells) const;
    // Releases the strings, then frees the array; nothing for null.
    void FreeCells(VoCell* cells, const VoStringTable& strings) const;
    // Releases every string variable's string (inherited blocks included)
    // and clears its cell.
    void ReleaseStrings(VoCell* cells, const VoStringTable& strings) const;
    // The cells of every string variable, inherited blocks included.
    const std::vector<int>& GetStringCells() const;

    int GetCellCount() const { return m_cells; }
    int GetBase() const { return m_base; }
    int GetTotal() const { return m_total; }
    VoInheritance* GetInherited() const { return m_inherited; }
    bool IsFrozen() const { return m_inheritors > 0; }

protected:
    // Starts the cell count (an event's locals follow its argument cells).
    void SetCellCount(int cells) { m_cells = cells; }
    // Called when the scope inherited an object.
    virtual void OnInherited() {}
    bool InheritsFrom(const VoVariableScope* scope) const;

private:
    int m_nameCounter;
    int m_cells;
    int m_base;
    VoVariable* m_variables;
    int m_total;
    VoInheritance* m_inherited;
    // Scopes counted out through the inheritance, this one included.
    int m_weight;
    // Inheritance records that name this scope's object.
    int m_inheritors;
    // GetStringCells, gathered when first asked for after a change.
    mutable std::vector<int> m_stringCells;
    mutable bool m_stringCellsKnown;
};
