#pragma once
#include "editors/house/InteractiveObject.h"

// A blind: saved in the level, never changed in the editor.
class InteractiveBlind : public InteractiveObject {
public:
    static constexpr const char* kType = "IaBlind";

    InteractiveBlind(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id) {}

    Config OpenConfig(bool) override { return Config::None; }
    int32_t Checksum() const override;
};
