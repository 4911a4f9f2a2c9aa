#pragma once
#include <cstdint>

// What the window sends the application object: the focus, a typed
// character, the end of a CD track, and the wish to close.
enum class GAMEMESSAGE { Activate, Deactivate, Character, CdNotify, Close };

// The program's application object as its entry sees it.
class GameApplicationBase {
public:
    virtual ~GameApplicationBase() = default;
    virtual bool Init() = 0;
    virtual void Close() = 0;
    virtual void WindowMessage(GAMEMESSAGE message, uint32_t parameter) = 0;
    // Takes every waiting message; false once the program is to end.
    virtual bool PumpMessages() = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
};
