/*
 * Resolves opposite movement commands to one event value. Slot finds a command's row in kPairs,
 * and the same index addresses its flag in m_held, so Apply can look up whether the partner is
 * still held.
 */
#include "app/input/PairedMovement.h"

namespace {

const PairedMovement::Entry kPairs[PairedMovement::kCommands] = {
    {GAMECMD_FORWARD, GAMECMD_BACKWARD, EVENT_MOVE_SET, 255},
    {GAMECMD_BACKWARD, GAMECMD_FORWARD, EVENT_MOVE_SET, -255},
    {GAMECMD_LEFT, GAMECMD_RIGHT, EVENT_STRAFE_SET, -255},
    {GAMECMD_RIGHT, GAMECMD_LEFT, EVENT_STRAFE_SET, 255},
    {GAMECMD_TURNLEFT, GAMECMD_TURNRIGHT, EVENT_TURN_SET, -32},
    {GAMECMD_TURNRIGHT, GAMECMD_TURNLEFT, EVENT_TURN_SET, 32},
    {GAMECMD_THRUSTINC, GAMECMD_THRUSTDEC, EVENT_THRUST_APPLY, 255},
    {GAMECMD_THRUSTDEC, GAMECMD_THRUSTINC, EVENT_THRUST_APPLY, -255},
    {GAMECMD_PITCHUP, GAMECMD_PITCHDOWN, EVENT_PITCH_SET, 32},
    {GAMECMD_PITCHDOWN, GAMECMD_PITCHUP, EVENT_PITCH_SET, -32},
    {GAMECMD_BANKLEFT, GAMECMD_BANKRIGHT, EVENT_BANK_SET, -32},
    {GAMECMD_BANKRIGHT, GAMECMD_BANKLEFT, EVENT_BANK_SET, 32},
    {GAMECMD_YAWLEFT, GAMECMD_YAWRIGHT, EVENT_YAW_SET, -32},
    {GAMECMD_YAWRIGHT, GAMECMD_YAWLEFT, EVENT_YAW_SET, 32},
};

} // namespace

int PairedMovement::Slot(unsigned command)
{
    for (int i = 0; i < kCommands; ++i)
        if (kPairs[i].command == command)
            return i;
    return -1;
}

const PairedMovement::Entry* PairedMovement::Find(unsigned command)
{
    const int slot = Slot(command);
    return slot < 0 ? nullptr : &kPairs[slot];
}

// With forward held (255), pressing backward gives -255, releasing it gives 255 again, and
// releasing forward too gives 0. The entry must carry a command from the table, as from Find: the
// index is used unchecked, and -1 would write outside m_held.
int32_t PairedMovement::Apply(const Entry& entry, bool held)
{
    m_held[Slot(entry.command)] = held;
    if (held)
        return entry.value;
    const Entry* partner = Find(entry.partner);
    return partner && m_held[Slot(entry.partner)] ? partner->value : 0;
}

bool PairedMovement::IsHeld(unsigned command) const
{
    const int slot = Slot(command);
    return slot >= 0 && m_held[slot];
}

// Resets the flags without giving any event value.
void PairedMovement::Clear()
{
    for (bool& h : m_held)
        h = false;
    m_yawBank = false;
}
