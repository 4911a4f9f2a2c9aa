#pragma once
#include "editors/house/interactive/InteractiveObject.h"

// A blind: saved in the level, never changed in the editor.
class InteractiveBlind : public InteractiveObject {
public:
    static constexpr const char* kType = "IaBlind";

    InteractiveBlind(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id) {}

    // Its state is never edited: the level stores open and locked as 0.
    void ApplyValues(const std::vector<int32_t>&) override {}
    Config OpenConfig(bool) override { return Config::None; }
};
