#pragma once
#include "app/GameCommandIds.h"
#include "voengine/core/event/NfEvents.h"

#include <cstdint>

// The paired movement commands: two opposite directions on one flight
// event. Each command keeps a held flag; a release falls back to the
// partner's direction while the partner is still held, so the most recent
// press wins.
class PairedMovement {
public:
    static constexpr int kCommands = 14;

    struct Entry {
        GAMECOMMAND command;
        GAMECOMMAND partner;
        NFEVENT event;
        int32_t value;
    };

    // The entry of a command id; null for the other commands.
    static const Entry* Find(unsigned command);

    // Sets the command's held flag and gives the value its event carries.
    int32_t Apply(const Entry& entry, bool held);
    bool IsHeld(unsigned command) const;
    // The flag of "yawbank", which shares the held flags but not the rule.
    void SetYawBank(bool on) { m_yawBank = on; }
    bool IsYawBank() const { return m_yawBank; }
    void Clear();

private:
    static int Slot(unsigned command);

    bool m_held[kCommands] = {};
    bool m_yawBank = false;
};
