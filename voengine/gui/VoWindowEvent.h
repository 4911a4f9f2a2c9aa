#pragma once

class GadFileEntry;
class GadImage;
class GadListboxEntry;
class GadServerEntry;

// What a window tells its callback, with the payload each event carries.
enum VOWINDOWEVENT : int {
    // A toggle button went on; the payload is the button's user data.
    VOWINDOWEVENT_ON = 1,
    // A toggle button went off, or a push button was clicked; the payload
    // is the button's user data.
    VOWINDOWEVENT_OFF = 2,
    // A drag bar moved; the payload is its value (0 to 1).
    VOWINDOWEVENT_DRAG = 3,
    // A list entry was selected; the payload is the entry.
    VOWINDOWEVENT_ENTRY = 5,
    // A server row was selected; the payload is the row.
    VOWINDOWEVENT_SERVER = 6,
    // A file entry was selected; the payload is the entry.
    VOWINDOWEVENT_FILE = 7,
    // An image was selected; the payload is the image.
    VOWINDOWEVENT_IMAGE = 8,
    // Escape and Enter in an edit field; no payload.
    VOWINDOWEVENT_ESCAPE = 9,
    VOWINDOWEVENT_ENTER = 10,
};

// One event of a window: the sending window's handle, the event and its
// payload. Made on the stack for one call; the payload lives as long. The
// accessors give the payload as its event's type, null for another event.
class VoWindowEvent {
public:
    VoWindowEvent(unsigned handle, VOWINDOWEVENT event, void* data) : handle(handle), event(event), data(data) {}
    virtual ~VoWindowEvent() = default;

    void* GetButtonData() const { return event == VOWINDOWEVENT_ON || event == VOWINDOWEVENT_OFF ? data : nullptr; }
    const float* GetDragValue() const { return Payload<const float>(VOWINDOWEVENT_DRAG); }
    GadListboxEntry* GetEntry() const { return Payload<GadListboxEntry>(VOWINDOWEVENT_ENTRY); }
    GadServerEntry* GetServerEntry() const { return Payload<GadServerEntry>(VOWINDOWEVENT_SERVER); }
    GadFileEntry* GetFileEntry() const { return Payload<GadFileEntry>(VOWINDOWEVENT_FILE); }
    GadImage* GetImage() const { return Payload<GadImage>(VOWINDOWEVENT_IMAGE); }

    unsigned handle;
    VOWINDOWEVENT event;
    void* data;

private:
    template <class T> T* Payload(VOWINDOWEVENT kind) const { return event == kind ? static_cast<T*>(data) : nullptr; }
};

// The receiver of a window's events.
class VoWindowCallback {
public:
    virtual ~VoWindowCallback() = default;
    // The result is not used.
    virtual bool WindowEvent(VoWindowEvent* event) = 0;
};
