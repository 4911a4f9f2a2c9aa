#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/gui/GadScene.h"

// The object picker's turning view of the selected object: the camera
// circles the object once every 2 pi seconds; dragging with the left
// button down tilts the object about its middle instead. The object may
// be tilted every way, so the camera stands off as far as the ball its
// vertices sweep about its middle needs to stay whole in the view.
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

    // Shows a catalogue model (lent, as GadScene::AddObject lends it)
    // straight, the centre of its box on the view's origin, with the camera
    // raised by raise radians about its own x axis and fitted.
    void ShowObject(EkNamedSrtNode* node, float raise);

    void Input(InputEvent* event) override;
    // It takes the pointer's focus so that its drags reach it.
    bool ReqActivate() override;
    bool ReqDeactivate() override;
    // The camera circles the object unless it is dragged.
    void UpdatePreview(float seconds);

    bool IsDragging() const { return m_tilting; }
    // The point of the shown model (in its own frame) it turns and tilts
    // about: the centre of its box.
    const EkCoord3d& GetPivot() const { return m_pivot; }

private:
    // What the camera's place (looking at the origin) is multiplied by to
    // stand as near as the model, tilted any way about its pivot, stays
    // whole in the view.
    float FitDistance(EkNamedSrtNode* node) const;

    EkCoord3d m_pivot;
    // The window's own drag flag is VoWindow's; this one is the object's.
    bool m_tilting = false;
    bool m_hidCursor = false;
};
