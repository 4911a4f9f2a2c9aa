#pragma once

// A node of one of the mission's bookkeeping lists (triggers, counters,
// messages, nulls, locations). A node links itself at the front of the list
// whose head slot it is given and leaves it again when destroyed, keeping
// the head slot right, so the mission may delete any node at any time.
class NfMissionList {
public:
    // An unlinked node.
    NfMissionList() = default;
    // Linked at the front of the list of that head slot; a null slot leaves
    // the node unlinked.
    explicit NfMissionList(NfMissionList** head);
    virtual ~NfMissionList();
    NfMissionList(const NfMissionList&) = delete;
    NfMissionList& operator=(const NfMissionList&) = delete;

    bool IsLinked() const { return m_head != nullptr; }

protected:
    // Towards older nodes, and towards newer ones; null at either end.
    NfMissionList* NextNode() const { return m_next; }
    NfMissionList* PrevNode() const { return m_prev; }
    NfMissionList** HeadSlot() const { return m_head; }

private:
    NfMissionList** m_head = nullptr;
    NfMissionList* m_next = nullptr;
    NfMissionList* m_prev = nullptr;
};
