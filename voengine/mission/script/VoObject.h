#pragma once
#include "voengine/mission/script/VoVariableScope.h"

#include <cstdint>
#include <string>
#include <vector>

class VoDatabase;
class VoEventType;
class VoObjectEvent;

// A compiled script object: its variables are the main cells of its
// processes, and it holds its compiled events. Made and owned by a
// VoDatabase.
class VoObject : public VoVariableScope {
public:
    // Frees its events and unlinks it from its database.
    ~VoObject() override;

    // Links the event at the head of the object's events; the object owns it.
    void AddEvent(VoObjectEvent* event);
    // The newest own event whose declaration is named name, else the first
    // found in the inherited objects, newest inheritance first; then
    // *offset is set to the cell offset of the block that holds it (left
    // alone for an own event, so set it to 0 first). Null when none.
    VoObjectEvent* FindEvent(const char* name, int* offset) const;
    // FindEvent by the declaration's name, with *offset always set (0 for
    // an own event); remembered until the database's layouts change, so
    // the machine's event calls do not search by name each time.
    VoObjectEvent* ResolveEvent(const VoEventType* declaration, int* offset);

    const char* GetName() const { return m_name.c_str(); }
    VoObjectEvent* GetFirstEvent() const { return m_events; }
    VoDatabase* GetDatabase() const { return m_database; }
    // The next object of the database list (older).
    VoObject* GetNext() const { return m_next; }
    VoObject* GetPrev() const { return m_prev; }

protected:
    void OnInherited() override;

private:
    friend class VoDatabase;
    friend class VoObjectEvent;
    friend struct VoMachine;
    explicit VoObject(const char* name);
    void LayoutChanged();

    struct Resolved {
        uint32_t declaration; // its handle
        VoObjectEvent* event;
        int offset;
    };

    std::string m_name;
    VoObjectEvent* m_events;
    VoObject** m_list;
    VoObject* m_next;
    VoObject* m_prev;
    VoDatabase* m_database;
    // ResolveEvent's answers, valid while the layout generation is this.
    std::vector<Resolved> m_resolved;
    uint32_t m_resolvedGeneration;
    // The machine's last calls through this object, a few at once (events
    // that call each other take turns), each valid in its generation and
    // found by the declaration's handle, which is what the code names.
    // inPlace is the event when a call may run it in place (see
    // VoMachine::RunsInPlace; it is the declaration's own, so its argument
    // cells are the caller's, and no action or timer), else null. Its code
    // and ops are kept beside it (they change only with a new generation),
    // so a call in place starts without another step through the event.
    struct LastCall {
        uint32_t handle = 0;
        uint32_t generation = 0;
        VoObjectEvent* event = nullptr;
        VoObjectEvent* inPlace = nullptr;
        const uint32_t* code = nullptr;
        const uint8_t* ops = nullptr;
        int offset = 0;
        int argumentCells = 0;
    };
    static constexpr unsigned kLastCalls = 4;
    LastCall m_lastCalls[kLastCalls];
};
