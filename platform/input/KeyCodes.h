#pragma once
#include <cstdint>

// Keys are named by the DirectInput key codes the game's bindings, console
// and windows were written against (the codes of the keyboard's scan set 1,
// extended keys with bit 7 set). SDL2 keys are mapped onto them by one
// table; keys that have no such code map to 0.
namespace pl {

namespace key {
constexpr uint8_t Escape = 0x01;
constexpr uint8_t Digit1 = 0x02; // 1 to 9 are 0x02 to 0x0A, 0 is 0x0B
constexpr uint8_t Digit0 = 0x0B;
constexpr uint8_t Minus = 0x0C;
constexpr uint8_t Equals = 0x0D;
constexpr uint8_t Backspace = 0x0E;
constexpr uint8_t Tab = 0x0F;
constexpr uint8_t Q = 0x10;
constexpr uint8_t W = 0x11;
constexpr uint8_t E = 0x12;
constexpr uint8_t R = 0x13;
constexpr uint8_t T = 0x14;
constexpr uint8_t Y = 0x15;
constexpr uint8_t U = 0x16;
constexpr uint8_t I = 0x17;
constexpr uint8_t O = 0x18;
constexpr uint8_t P = 0x19;
constexpr uint8_t LeftBracket = 0x1A;
constexpr uint8_t RightBracket = 0x1B;
constexpr uint8_t Enter = 0x1C;
constexpr uint8_t LeftControl = 0x1D;
constexpr uint8_t A = 0x1E;
constexpr uint8_t S = 0x1F;
constexpr uint8_t D = 0x20;
constexpr uint8_t F = 0x21;
constexpr uint8_t G = 0x22;
constexpr uint8_t H = 0x23;
constexpr uint8_t J = 0x24;
constexpr uint8_t K = 0x25;
constexpr uint8_t L = 0x26;
constexpr uint8_t Semicolon = 0x27;
constexpr uint8_t Apostrophe = 0x28;
constexpr uint8_t Grave = 0x29;
constexpr uint8_t LeftShift = 0x2A;
constexpr uint8_t Backslash = 0x2B;
constexpr uint8_t Z = 0x2C;
constexpr uint8_t X = 0x2D;
constexpr uint8_t C = 0x2E;
constexpr uint8_t V = 0x2F;
constexpr uint8_t B = 0x30;
constexpr uint8_t N = 0x31;
constexpr uint8_t M = 0x32;
constexpr uint8_t Comma = 0x33;
constexpr uint8_t Period = 0x34;
constexpr uint8_t Slash = 0x35;
constexpr uint8_t RightShift = 0x36;
constexpr uint8_t PadMultiply = 0x37;
constexpr uint8_t LeftAlt = 0x38;
constexpr uint8_t Space = 0x39;
constexpr uint8_t CapsLock = 0x3A;
constexpr uint8_t F1 = 0x3B; // F1 to F10 are 0x3B to 0x44
constexpr uint8_t F10 = 0x44;
constexpr uint8_t NumLock = 0x45;
constexpr uint8_t ScrollLock = 0x46;
constexpr uint8_t Pad7 = 0x47;
constexpr uint8_t Pad8 = 0x48;
constexpr uint8_t Pad9 = 0x49;
constexpr uint8_t PadMinus = 0x4A;
constexpr uint8_t Pad4 = 0x4B;
constexpr uint8_t Pad5 = 0x4C;
constexpr uint8_t Pad6 = 0x4D;
constexpr uint8_t PadPlus = 0x4E;
constexpr uint8_t Pad1 = 0x4F;
constexpr uint8_t Pad2 = 0x50;
constexpr uint8_t Pad3 = 0x51;
constexpr uint8_t Pad0 = 0x52;
constexpr uint8_t PadPeriod = 0x53;
constexpr uint8_t Oem102 = 0x56;
constexpr uint8_t F11 = 0x57;
constexpr uint8_t F12 = 0x58;
constexpr uint8_t F13 = 0x64;
constexpr uint8_t F14 = 0x65;
constexpr uint8_t F15 = 0x66;
constexpr uint8_t PadEquals = 0x8D;
constexpr uint8_t PadEnter = 0x9C;
constexpr uint8_t RightControl = 0x9D;
constexpr uint8_t Mute = 0xA0;
constexpr uint8_t VolumeDown = 0xAE;
constexpr uint8_t VolumeUp = 0xB0;
constexpr uint8_t PadDivide = 0xB5;
constexpr uint8_t PrintScreen = 0xB7;
constexpr uint8_t RightAlt = 0xB8;
constexpr uint8_t Pause = 0xC5;
constexpr uint8_t Home = 0xC7;
constexpr uint8_t Up = 0xC8;
constexpr uint8_t PageUp = 0xC9;
constexpr uint8_t Left = 0xCB;
constexpr uint8_t Right = 0xCD;
constexpr uint8_t End = 0xCF;
constexpr uint8_t Down = 0xD0;
constexpr uint8_t PageDown = 0xD1;
constexpr uint8_t Insert = 0xD2;
constexpr uint8_t Delete = 0xD3;
constexpr uint8_t LeftWindows = 0xDB;
constexpr uint8_t RightWindows = 0xDC;
constexpr uint8_t Menu = 0xDD;
} // namespace key

// The key code of an SDL2 scan code (SDL_Scancode); 0 for keys without one.
uint8_t KeyCodeFromSdl(int sdlScancode);
// The SDL2 scan code of a key code; 0 (SDL_SCANCODE_UNKNOWN) for codes no
// key has.
int SdlFromKeyCode(uint8_t code);
// A short name of the key ("A", "Enter", "Pad7"); null for codes no key
// has. KeyCodeByName finds it again, ignoring case; 0 when none.
const char* KeyName(uint8_t code);
uint8_t KeyCodeByName(const char* name);

} // namespace pl
