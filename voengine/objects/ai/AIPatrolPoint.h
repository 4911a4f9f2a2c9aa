#pragma once
#include "ek/scene/math/EkCoord3d.h"

// One point of an AI route. The points of a route form a list sorted by
// index; a point with an index already present goes after the others.
class AIPatrolPoint {
public:
    AIPatrolPoint(AIPatrolPoint** head, const EkCoord3d& position, int index);
    virtual ~AIPatrolPoint();
    AIPatrolPoint(const AIPatrolPoint&) = delete;
    AIPatrolPoint& operator=(const AIPatrolPoint&) = delete;

    EkCoord3d GetPos() const { return m_position; }
    int GetIndex() const { return m_index; }
    AIPatrolPoint* GetNext() const { return m_next; }
    AIPatrolPoint* GetPrev() const { return m_prev; }

private:
    AIPatrolPoint* m_next = nullptr;
    AIPatrolPoint* m_prev = nullptr;
    AIPatrolPoint** m_head;
    EkCoord3d m_position;
    int m_index;
};
