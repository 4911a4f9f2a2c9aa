#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <string>

// A way from one room of the route graph to another: the portal's position
// and its Z axis (the direction through it), and the name of the dynamic
// object that opens it (empty for a plain portal). The links of one pair of
// rooms form a list, newest first.
class AILink {
public:
    // Linked at the head of the list.
    AILink(AILink** head, const EkCoord3d& position, const EkCoord3d& direction, const char* name);
    ~AILink();
    AILink(const AILink&) = delete;
    AILink& operator=(const AILink&) = delete;

    const EkCoord3d* GetPos() const { return &m_position; }
    const EkCoord3d* GetDirection() const { return &m_direction; }
    const char* GetDynamicObjectName() const { return m_objectName.c_str(); }
    bool IsActive() const { return m_active; }
    AILink* GetNext() const { return m_next; }

private:
    std::string m_objectName;
    bool m_active = true;
    EkCoord3d m_position;
    EkCoord3d m_direction;
    AILink* m_next = nullptr;
    AILink* m_prev = nullptr;
    AILink** m_head;
};
