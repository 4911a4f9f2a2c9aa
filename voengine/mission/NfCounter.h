#pragma once
#include "voengine/mission/NfMissionList.h"

#include <string>

class NfEvent;
class NfMain;

// What a counter counts.
enum NFCOUNTER : int {
    // Every kill reported to the mission.
    NFCOUNTER_KILLS = 0,
    // Kills of actors on the local player's team.
    NFCOUNTER_TEAM_LOSSES = 1,
};

// A named value of the mission that counts kills as they are reported to
// it (the mission hands it every event addressed to the mission).
class NfCounter : public NfMissionList {
public:
    // Linked at the head of the list; the name is copied ("" for none).
    NfCounter(NfMain* main, NfMissionList** list, const char* name, float value, NFCOUNTER kind);
    ~NfCounter() override;

    // EVENT_KILLED (its first value the killed actor's id) counts one;
    // other events are not counted.
    void Event(NfEvent* event);

    NFCOUNTER GetCounterType() const { return m_kind; }
    float GetData() const { return m_value; }
    void SetData(float value) { m_value = value; }
    const char* GetName() const { return m_name.c_str(); }
    NfCounter* GetNext() const { return static_cast<NfCounter*>(NextNode()); }

private:
    bool OnLocalTeam(unsigned killed) const;

    NfMain* m_main;
    NFCOUNTER m_kind;
    float m_value;
    std::string m_name;
};
