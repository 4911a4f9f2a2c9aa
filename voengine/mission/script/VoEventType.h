#pragma once
#include "voengine/mission/script/VoTypes.h"

#include <cstdint>
#include <string>

class VoDatabase;
class VoFunctionCall;
class VoStringTable;
struct VoCell;

// One argument of a declaration: its cell index among the argument cells.
struct VoArgument {
    std::string name;
    eTypes type;
    int index;
    VoArgument* next;
};

// A declaration: of a script event (no handler, id 0) or of a built-in
// function (the handler that carries it out and the id it is called with).
// Made and owned by a VoDatabase, which lists it; compiled code refers to it
// by its handle (see VoDatabase::GetDeclaration).
class VoEventType {
public:
    // Arguments one declaration may take, and their cells.
    static constexpr int kMaxArguments = 256;
    static constexpr int kMaxArgumentCells = 768;

    // Unlinks it from its database.
    ~VoEventType();
    VoEventType(const VoEventType&) = delete;
    VoEventType& operator=(const VoEventType&) = delete;

    // Appends an argument at the current argument cells; they grow by 3 for
    // a coord3d, by 1 for types 1 to 4 and 6, and not at all for any other
    // code. False (nothing added) past the limits.
    bool AddArgument(const char* name, eTypes type);
    // The type of the n-th argument; VOTYPE_NONE past the end.
    eTypes GetArgumentType(int n) const;
    // The type of the named argument; VOTYPE_NONE when none.
    eTypes GetArgumentTypeByName(const char* name) const;
    // The named argument's cell index; -1 when none.
    int GetArgumentIndex(const char* name) const;
    // Releases every string argument of a cell array laid out by this
    // declaration and clears its cell; nothing for null.
    void ReleaseArguments(VoCell* cells, const VoStringTable& strings) const;
    // Whether both take the same argument types in the same order, so that
    // argument cells laid out for one suit the other.
    bool HasSameArguments(const VoEventType& other) const;

    const char* GetName() const { return m_name.c_str(); }
    int GetArgumentCount() const { return m_argc; }
    int GetArgumentCells() const { return m_argCells; }
    eTypes GetReturnType() const { return m_returnType; }
    void SetReturnType(eTypes type) { m_returnType = type; }
    VoFunctionCall* GetHandler() const { return m_handler; }
    int GetId() const { return m_id; }
    VoArgument* GetFirstArgument() const { return m_arguments; }
    // The 32-bit value that stands for this declaration in compiled code.
    uint32_t GetHandle() const { return m_handle; }
    // The next declaration of its database list (older).
    VoEventType* GetNext() const { return m_next; }
    VoEventType* GetPrev() const { return m_prev; }

private:
    friend class VoDatabase;
    VoEventType(const char* name, int id, VoFunctionCall* handler);

    std::string m_name;
    int m_argc;
    int m_argCells;
    eTypes m_returnType;
    VoFunctionCall* m_handler;
    int m_id;
    VoArgument* m_arguments;
    VoArgument* m_lastArgument;
    VoEventType** m_list;
    VoEventType* m_next;
    VoEventType* m_prev;
    VoDatabase* m_database;
    uint32_t m_handle;
};
