#pragma once
#include "voengine/objects/ai/VoAISystem.h"

// The turret controller of the ground units' AIs.
class GuCannonAI : public VoCannonAI {
public:
    using VoCannonAI::VoCannonAI;
    ~GuCannonAI() override = default;
};
