/*
 * Owns the placed objects through an intrusive list and hands out their numbers and ids.
 */
#include "editors/house/objects/LevelObjectList.h"

#include "editors/house/objects/LevelObject.h"

#include <climits>

void LevelObjectList::DeleteAll()
{
    // The destructor moves m_head on, so the loop ends.
    while (m_head)
        delete m_head;
}

int LevelObjectList::Count() const
{
    int n = 0;
    for (const LevelObject* o = m_head; o; o = o->GetNext())
        ++n;
    return n;
}

int LevelObjectList::TakeModelNumber()
{
    const int n = m_modelCounter;
    if (m_modelCounter < INT_MAX)
        ++m_modelCounter;
    return n;
}

void LevelObjectList::RaiseModelCounterPast(long long n)
{
    // Tested before adding, so n + 1 fits an int. With n = 7 a counter of 3 becomes 8, while 12
    // stays.
    if (n >= INT_MAX)
        m_modelCounter = INT_MAX;
    else if (n + 1 > m_modelCounter)
        m_modelCounter = int(n + 1);
}

unsigned LevelObjectList::TakeObjectId()
{
    return m_nextId++;
}

LevelObjectList::LevelObjectList() : m_nextId(LevelObject::kPlacedIdBase) {}
