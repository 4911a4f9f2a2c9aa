#pragma once
#include "ek/scene/math/EkPosition.h"
#include "ek/scene/util/EkString.h"
#include "voengine/mission/NfMissionList.h"

// A named place of a mission (a point and its room) where a player can be
// spawned ("spawn <name>" asks the mission for it by name).
class NfLocation : public NfMissionList {
public:
    // Linked at the head of the list; the name is copied.
    NfLocation(NfMissionList** list, const char* name, EkPosition position);
    ~NfLocation() override;

    const EkString& GetName() const { return m_name; }
    EkPosition GetPos() const { return m_position; }
    NfLocation* GetNext() const { return static_cast<NfLocation*>(NextNode()); }

    // The first location of the list from head on whose name is the same
    // text, case and all; null when none is (or name is null).
    static NfLocation* Find(NfLocation* head, const char* name);

private:
    EkString m_name;
    EkPosition m_position;
};
