/*
 * Holds one fixed array of command entries and two ways to read it. At hands out an entry by its
 * position, so a caller can walk the commands from 0 to kCount - 1 in their listed order. NameOf
 * goes the other way and searches the array for an id. The array is constant and the names are
 * string literals, so returned references and pointers stay valid for the whole run.
 */
#include "GameCommandTable.h"

#include <cassert>

namespace {

// The array length comes from kCount, so the two must change together. A surplus entry does not
// compile, but a missing one compiles and leaves a last entry with a null name.
const GameCommandEntry kCommands[GameCommandTable::kCount] = {
    {"quit", GAMECMD_QUIT, false},
    {"restart", GAMECMD_RESTART, false},
    {"show_debug", GAMECMD_SHOW_DEBUG, false},
    {"show_rate", GAMECMD_SHOW_RATE, false},
    {"show_timer", GAMECMD_SHOW_TIMER, false},
    {"menu", GAMECMD_MENU, false},
    {"status", GAMECMD_STATUS, false},
    {"msgwin", GAMECMD_MSGWIN, false},
    {"screenshot", GAMECMD_SCREENSHOT, false},
    {"bind", GAMECMD_BIND, false},
    {"unbind", GAMECMD_UNBIND, false},
    {"controls_reset", GAMECMD_CONTROLS_RESET, false},
    {"controls_default", GAMECMD_CONTROLS_DEFAULT, false},
    {"controls_save", GAMECMD_CONTROLS_SAVE, false},
    {"keyboard_reset", GAMECMD_KEYBOARD_RESET, false},
    {"mouseview", GAMECMD_MOUSEVIEW, false},
    {"mouseinvert", GAMECMD_MOUSEINVERT, false},
    {"pitchup", GAMECMD_PITCHUP, true},
    {"pitchdown", GAMECMD_PITCHDOWN, true},
    {"yawright", GAMECMD_YAWRIGHT, true},
    {"yawleft", GAMECMD_YAWLEFT, true},
    {"bankright", GAMECMD_BANKRIGHT, true},
    {"bankleft", GAMECMD_BANKLEFT, true},
    {"yawbank", GAMECMD_YAWBANK, true},
    {"thrustinc", GAMECMD_THRUSTINC, true},
    {"thrustdec", GAMECMD_THRUSTDEC, true},
    {"forward", GAMECMD_FORWARD, true},
    {"backward", GAMECMD_BACKWARD, true},
    {"left", GAMECMD_LEFT, true},
    {"right", GAMECMD_RIGHT, true},
    {"turnleft", GAMECMD_TURNLEFT, true},
    {"turnright", GAMECMD_TURNRIGHT, true},
    {"use", GAMECMD_USE, true},
    {"primattack", GAMECMD_PRIMATTACK, true},
    {"secattack", GAMECMD_SECATTACK, true},
    {"jump", GAMECMD_JUMP, true},
    {"crouch", GAMECMD_CROUCH, true},
    {"enter", GAMECMD_ENTER, true},
    {"exit", GAMECMD_EXIT, true},
    {"edithouse", GAMECMD_EDITHOUSE, true},
    {"paintroom", GAMECMD_PAINTROOM, true},
    {"briefing", GAMECMD_BRIEFING, true},
    {"creds", GAMECMD_CREDS, true},
    {"log_record", GAMECMD_LOG_RECORD, false},
    {"log_play", GAMECMD_LOG_PLAY, false},
    {"log_stop", GAMECMD_LOG_STOP, false},
    {"time_reset", GAMECMD_TIME_RESET, true},
    {"time_scale", GAMECMD_TIME_SCALE, false},
    {"invoke_update", GAMECMD_INVOKE_UPDATE, true},
    {"fps_fixed", GAMECMD_FPS_FIXED, false},
    {"fps_dynamic", GAMECMD_FPS_DYNAMIC, false},
    {"close_screen", GAMECMD_CLOSE_SCREEN, false},
    {"open_screen", GAMECMD_OPEN_SCREEN, false},
};

} // namespace

const GameCommandEntry& GameCommandTable::At(int index)
{
    // The check is gone when NDEBUG is defined; callers must keep index between 0 and 52
    // themselves.
    assert(index >= 0 && index < kCount);
    return kCommands[index];
}

const char* GameCommandTable::NameOf(unsigned id)
{
    // The ids are compared one by one, so the order of the array need not follow the numeric order
    // of the ids.
    for (const GameCommandEntry& c : kCommands)
        if (c.id == id)
            return c.name;
    return nullptr;
}
