#pragma once
#include <memory>

// A node of a type's list of pickups its instances may take: a value (3
// after construction) and the rest of the chain, which it owns.
class NfLegalPickup {
public:
    unsigned value = 3;
    std::unique_ptr<NfLegalPickup> next;
};
