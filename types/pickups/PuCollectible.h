#pragma once
#include "types/pickups/PuPickup.h"

// Paint, kit, glue, plans and schematics: a message, some health for paint and glue, and one more in the player's count.
class PuCollectible : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
