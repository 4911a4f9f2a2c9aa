#pragma once
#include "app/menus/ImageMapVariant.h"

#include <deque>
#include <string>
#include <vector>

class GtScreen;
class GtTextureReference;
class ImageMapPanel;
class ImageMapScreen;
class NfSample;

// One clickable region of a picture screen: a mask value (one byte per
// pixel of a 640 x 480 mask) or a rectangle, with highlight images, sounds
// and key shortcuts, turning input into area events that it queues for its
// listener panel.
class HotArea {
public:
    static constexpr int kMaskWidth = 640;
    static constexpr int kMaskHeight = 480;
    static constexpr unsigned kMaskBytes = unsigned(kMaskWidth) * unsigned(kMaskHeight);
    // Two presses this close (seconds) make a double press.
    static constexpr float kDoublePress = 0.3f;

    struct Image {
        GtTextureReference* texture = nullptr;
        // Drawn while the area is disabled (house-editor screens).
        GtTextureReference* second = nullptr;
        std::string name, secondName;
        float x = 0, y = 0;
        int showOn = HOTAREA_NONE, hideOn = HOTAREA_NONE;
        bool visible = false;
    };
    struct Event {
        int type;
        float time;
        // The pointer when the event was posted: a press and a release in
        // one frame are delivered at its end, when the pointer has moved on.
        float x = 0, y = 0;
    };

    // Rectangle area; mask data (kMaskBytes, borrowed) makes it a mask area
    // of that value.
    HotArea(ImageMapScreen* screen, int id, float x, float y, float w, float h, ImageMapPanel* listener);
    HotArea(ImageMapScreen* screen, int id, const unsigned char* mask, int maskValue, ImageMapPanel* listener);
    ~HotArea();
    HotArea(const HotArea&) = delete;
    HotArea& operator=(const HotArea&) = delete;

    int GetId() const { return m_id; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsInside() const { return m_inside; }
    void SetInside(bool on) { m_inside = on; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }
    void ClearLeftPressed() { m_leftPressed = false; }
    void ClearRightPressed() { m_rightPressed = false; }

    // Codes of 256 and more are refused.
    void SetKeyEvents(int code, int pressEvent, int releaseEvent);
    int GetKeyPress(int code) const { return code >= 0 && code < 256 ? m_keyPress[code] : 0; }
    int GetKeyRelease(int code) const { return code >= 0 && code < 256 ? m_keyRelease[code] : 0; }
    // By name from the screen's texture group; nothing added when neither
    // texture loads.
    void AddImageByName(float x, float y, const char* name, int showOn, int hideOn, const char* second = nullptr);
    void AddSound(NfSample* sample, int playOn, int stopOn);
    void AddSoundByName(const char* name, int playOn, int stopOn);
    void SetCaption(const char* text) { m_caption = text ? text : ""; }
    const std::string& GetCaption() const { return m_caption; }
    // Null hides every image; a name makes the first image of that name
    // the only visible one (false when there is none).
    bool ShowImage(const char* name);
    void LinkRadio(HotArea* other);
    HotArea* GetRadioNext() const { return m_radioNext; }
    HotArea* GetRadioPrev() const { return m_radioPrev; }
    bool InRadioGroup() const { return m_radioNext || m_radioPrev; }

    // Outside the 640 x 480 frame a mask area hits nothing.
    bool HitTest(float x, float y) const;
    void PostEvent(int event, float time, bool forced);
    // Each queued event goes to the listener; accepted ones are dropped.
    void DeliverEvents();
    // Where the pointer was when the event being delivered was posted; the
    // pointer now outside a delivery.
    float GetEventX() const;
    float GetEventY() const;
    // Drops events posted more than 0.4 s before now.
    void ExpireEvents(float now);
    void DrawImages(GtScreen* screen) const;

    const std::vector<Image>& GetImages() const { return m_images; }
    const std::deque<Event>& GetQueue() const { return m_queue; }

private:
    friend class ImageMapScreen;
    struct Sound {
        NfSample* sample = nullptr;
        unsigned voice = 0;
        int playOn = HOTAREA_NONE, stopOn = HOTAREA_NONE;
    };

    ImageMapScreen* m_screen;
    int m_id;
    const unsigned char* m_mask = nullptr;
    int m_maskValue = 0;
    float m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    bool m_enabled = true;
    bool m_inside = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    float m_lastLeft = -0.6f;
    float m_lastRight = -0.6f;
    int m_keyPress[256] = {};
    int m_keyRelease[256] = {};
    std::vector<Image> m_images;
    std::vector<Sound> m_sounds;
    std::deque<Event> m_queue;
    // The event the listener is being told of, null outside a delivery.
    const Event* m_delivering = nullptr;
    ImageMapPanel* m_listener;
    HotArea* m_radioPrev = nullptr;
    HotArea* m_radioNext = nullptr;
    std::string m_caption;
};
