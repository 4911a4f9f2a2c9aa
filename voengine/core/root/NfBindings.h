#pragma once

// The three binding tables a player's keys, mouse buttons and joystick
// buttons are bound in.
enum class NFBINDINGS { Keys, MouseButtons, JoystickButtons };

// The key, mouse and joystick bindings as the framework's root passes them
// on. The game owns and runs the bindings; it registers them with the root
// (NfMain::SetBindings) so that its windows, which hold only the root, can
// show and change them. The framework itself never runs one.
class NfBindings {
public:
    virtual ~NfBindings() = default;

    // The entries of a table (key codes or button numbers 0 to Size - 1).
    virtual int Size(NFBINDINGS table) const = 0;
    // The text bound to an entry; null when it is unbound or outside the
    // table.
    virtual const char* Get(NFBINDINGS table, int index) const = 0;
    // Binds a text to the entry (a copy is kept) or, given null, unbinds
    // it; false, and nothing changed, for an index outside the table.
    virtual bool Set(NFBINDINGS table, int index, const char* text) = 0;
};
