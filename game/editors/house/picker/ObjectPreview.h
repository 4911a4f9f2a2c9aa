#pragma once
#include "voengine/gui/GadScene.h"

// The object picker's turning view of the selected object: the camera
// circles the object once every 2 pi seconds; dragging with the left
// button down tilts the object instead.
class ObjectPreview : public GadScene {
public:
    static constexpr float kFieldOfView = 50.0f;
    // Radians a second the camera circles the object.
    static constexpr float kTurnRate = 1.0f;
    // Radians the object tilts a mouse count.
    static constexpr float kDragRate = 0.01f;

    ObjectPreview(float x, float y, float w, float h, unsigned parentHandle, VoWindowCallback* callback);
    // Shows the pointer again when a drag was cut short.
    ~ObjectPreview() override;

    void Input(InputEvent* event) override;
    // It takes the pointer's focus so that its drags reach it.
    bool ReqActivate() override;
    bool ReqDeactivate() override;
    // The camera circles the object unless it is dragged.
    void UpdatePreview(float seconds);

    bool IsDragging() const { return m_tilting; }

private:
    // The window's own drag flag is VoWindow's; this one is the object's.
    bool m_tilting = false;
    bool m_hidCursor = false;
};
