#pragma once
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/mission/NfMissionList.h"

#include <cstdint>


// One HUD text line with a lifetime. The mission keeps two lists of them:
// the live list, whose lines it draws and lets expire, and the history,
// which keeps every line until the mission is reset. The newest message of
// a list (its head) knows how many the list holds and which is the oldest.
class NfMessage : public NfMissionList {
public:
    // Linked at the head of the list; the text is copied ("<null>" for a
    // null text).
    NfMessage(NfMissionList** list, const char* text, NFMESSAGE kind, float seconds);
    // Leaves the list, keeping the head's count and last right.
    ~NfMessage() override;

    // Ages this message and every older one by dt milliseconds; each whose
    // age passed its duration deletes itself. Called on the head.
    void Refresh(int64_t dt);

    const char* GetMessageA() const { return m_text; }
    NFMESSAGE GetKind() const { return m_kind; }
    int64_t GetTime() const { return m_age; }
    float GetDuration() const { return m_duration; }
    // Meaningful on the head of a list only.
    int GetnMessages() const { return m_count; }
    NfMessage* GetLast() const { return m_last; }
    // Older and newer neighbours.
    NfMessage* GetNext() const { return static_cast<NfMessage*>(NextNode()); }
    NfMessage* GetPrev() const { return static_cast<NfMessage*>(PrevNode()); }

private:
    NFMESSAGE m_kind;
    char* m_text;
    int64_t m_age = 0;
    float m_duration;
    int m_count = 1;
    NfMessage* m_last;
};
