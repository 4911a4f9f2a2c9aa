#pragma once

// What a mission script can hide a pickup in: a breakable object that drops
// the pickup of the type it holds when it is broken. The breakable scenery
// type implements it; HidePickup picks one of a room's that holds nothing.
class NfPickupHolder {
public:
    virtual ~NfPickupHolder() = default;
    // The type name of the pickup held; "" when none.
    virtual const char* GetPickupType() const = 0;
    virtual void SetPickupType(const char* typeName) = 0;
};
