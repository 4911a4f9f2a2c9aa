/*
 * Keeps a declaration's arguments as a linked list and answers questions about them by position or
 * by name. AddArgument lays them out one after another in cells, and the index it stores with each
 * one is how ReleaseArguments later finds the strings in a call's cells. For a declaration in a
 * database, adding an argument or destroying it raises the layout generation, which marks
 * remembered calls as stale.
 */
#include "voengine/mission/script/VoEventType.h"

#include "ek/scene/util/EkList.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoStringTable.h"

VoEventType::VoEventType(const char* name, int id, VoFunctionCall* handler)
    : m_name(name ? name : ""), m_argc(0), m_argCells(0), m_returnType(VOTYPE_NONE), m_handler(handler), m_id(id),
      m_arguments(nullptr), m_lastArgument(nullptr), m_list(nullptr), m_next(nullptr), m_prev(nullptr),
      m_database(nullptr), m_handle(0)
{
}

VoEventType::~VoEventType()
{
    // Unlinking moves the list head on, which VoDatabase::FlushAll relies on: it deletes the head
    // until the list is empty.
    if (m_list)
        EkListRemove(*m_list, this, &VoEventType::m_next, &VoEventType::m_prev);
    if (m_database)
        m_database->ForgetDeclaration(m_handle);
    while (m_arguments) {
        VoArgument* next = m_arguments->next;
        delete m_arguments;
        m_arguments = next;
    }
}

bool VoEventType::AddArgument(const char* name, eTypes type)
{
    int cells = 0;
    if (type == VOTYPE_COORD3D)
        cells = 3;
    else if (type >= VOTYPE_UNTYPED && type <= VOTYPE_TRIGGER)
        cells = 1;
    if (m_argc >= kMaxArguments || m_argCells > kMaxArgumentCells - cells)
        return false;
    // The index is the cell count before this argument: a string, a coord3d and an integer get 0,
    // 1 and 4, and the total ends at 5.
    VoArgument* argument = new VoArgument{name ? name : "", type, m_argCells, nullptr};
    if (m_lastArgument)
        m_lastArgument->next = argument;
    else
        m_arguments = argument;
    m_lastArgument = argument;
    ++m_argc;
    m_argCells += cells;
    // Calls remember a declaration's argument cells.
    if (m_database)
        ++m_database->m_layoutGeneration;
    return true;
}

eTypes VoEventType::GetArgumentType(int n) const
{
    if (n < 0)
        return VOTYPE_NONE;
    for (VoArgument* a = m_arguments; a; a = a->next, --n)
        if (n == 0)
            return a->type;
    return VOTYPE_NONE;
}

eTypes VoEventType::GetArgumentTypeByName(const char* name) const
{
    if (name)
        for (VoArgument* a = m_arguments; a; a = a->next)
            if (a->name == name)
                return a->type;
    return VOTYPE_NONE;
}

int VoEventType::GetArgumentIndex(const char* name) const
{
    if (name)
        for (VoArgument* a = m_arguments; a; a = a->next)
            if (a->name == name)
                return a->index;
    return -1;
}

void VoEventType::ReleaseArguments(VoCell* cells, const VoStringTable& strings) const
{
    if (!cells)
        return;
    for (VoArgument* a = m_arguments; a; a = a->next) {
        if (a->type != VOTYPE_STRING)
            continue;
        strings.Release(cells[a->index].Handle());
        cells[a->index].SetHandle(0);
    }
}

bool VoEventType::HasSameArguments(const VoEventType& other) const
{
    if (m_argc != other.m_argc || m_argCells != other.m_argCells)
        return false;
    // Equal totals are not enough, since an integer and a float both take one cell.
    for (VoArgument *a = m_arguments, *b = other.m_arguments; a && b; a = a->next, b = b->next)
        if (a->type != b->type)
            return false;
    return true;
}
