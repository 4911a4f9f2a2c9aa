#pragma once
#include "types/pickups/PuPickup.h"

// A technology star or cross: raises the vehicle's weapons by the row's
// award and counts in its player's tally. The small star and the small
// cross each keep the list of their live instances in the order they were
// made: past kMaxLive, the host retires the oldest, by the deferred removal
// whose deletion every peer hears of.
class PuAward : public PuPickup {
public:
    static constexpr int kMaxLive = 10;

    PuAward(NfUIDHeap* heap, NfMain* main, PuType* type);
    ~PuAward() override;

    bool OnPickedUp(NfActor* actor) override;

    // Instances in the list of that limit (also those already retired and
    // not yet deleted); 0 for kNone.
    static int CountListed(PuAwardLimit limit);
    // The oldest listed instance of that limit.
    static PuAward* GetOldest(PuAwardLimit limit);
    PuAward* GetNewer() const { return m_newer; }

private:
    struct List {
        PuAward* oldest = nullptr;
        PuAward* newest = nullptr;
        int count = 0;
    };
    static List* ListOf(PuAwardLimit limit);
    // On the host: retires the oldest still-kept instances until at most
    // kMaxLive remain.
    static void Retire(List& list);

    List* m_list;
    PuAward* m_older = nullptr;
    PuAward* m_newer = nullptr;
};
