#pragma once

// What a window tells its callback: the sending window's handle, the event
// (1 on, 2 off or clicked, 3 drag bar moved, 5 entry selected, 6 server
// row, 7 file, 8 image, 9 Escape in an edit field, 10 Enter in one) and
// data whose meaning depends on the event. Made on the stack for one call.
using VOWINDOWEVENT = int;

class VoWindowEvent {
public:
    VoWindowEvent(unsigned handle, VOWINDOWEVENT event, void* data) : handle(handle), event(event), data(data) {}
    virtual ~VoWindowEvent() = default;

    unsigned handle;
    VOWINDOWEVENT event;
    void* data;
};

// The receiver of a window's events.
class VoWindowCallback {
public:
    virtual ~VoWindowCallback() = default;
    // The result is not used.
    virtual bool WindowEvent(VoWindowEvent* event) = 0;
};
