#pragma once

struct InputEvent;

// The input manager as the application object sees it: made once, its
// devices acquired with the window's focus, drained one event at a time.
class InputManagerBase {
public:
    virtual ~InputManagerBase() = default;
    virtual bool Create() = 0;
    virtual void Release() = 0;
    virtual void AcquireAll() = 0;
    virtual void UnacquireAll() = 0;
    // True when some device filled the event.
    virtual bool GetEvent(InputEvent* event) = 0;
    virtual void Update() {}
};
