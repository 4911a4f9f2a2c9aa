#pragma once
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkCoord3d.h"

class EkNamedSrtNode;
class GadScene;

// The turning aircraft of the information and multiplayer screens: the
// model shown in a scene view, its propellers, and the angles it stood at,
// kept from one model to the next so that a new aircraft turns on from
// there.
class GuiModelPreview {
public:
    static constexpr int kMaxPropellers = 4;
    // Radians per second a propeller turns about its own z axis.
    static constexpr float kPropellerSpeed = 10.0f;
    // The most the model rocks about x and z, radians.
    static constexpr float kRockAngle = 0.3f;
    // The rocking comes round again after this many whole turns.
    static constexpr int kRockTurns = 10;
    // Angles of a whole turn the camera's fit looks at.
    static constexpr int kFitSteps = 72;

    GuiModelPreview() = default;
    GuiModelPreview(const GuiModelPreview&) = delete;
    GuiModelPreview& operator=(const GuiModelPreview&) = delete;

    // Keeps the model's angles and deletes it (before its view goes).
    void TakeDown();
    // The view's light: on, intensity 1, range 2, at (0, 1, 0).
    static void Light(GadScene* view);
    // Shows model (null: none) in view: axis rotation at the kept angles,
    // its propellers found and their blades set, the camera raised a little
    // and aimed at it.
    void Show(EkNamedSrtNode* model, GadScene* view);
    // The camera stands off along its line as near as it can while every
    // vertex of the model stays inside the view at every angle it turns and
    // rocks through, with GuiViewFit's margin. False when there is no
    // model, camera or view size, or nothing to fit.
    bool FitCamera(GadScene* view);
    // The same for a model that stands still: every vertex inside at the
    // angle it stands at now.
    bool FitCameraAsItStands(GadScene* view);
    // The model turns about y by rate x seconds, the propellers at their
    // own speed.
    void Turn(float seconds, float rate);
    // The rocking that goes with the y angle, and the changes made known.
    void Rock();
    // The angles the model stands at when turned by turn about y: rocked
    // about x and z with the turn, the same every kRockTurns turns.
    static EkAxisRot RockedAt(float turn);

    // The propellers of a model: "propeller" alone if it has one, else
    // "propeller0" on until the first missing number; each shows its
    // blades ("prop1") and hides its blurs ("prop2", "prop3"). The count
    // found; the rest of out is null.
    static int FindPropellers(EkNamedSrtNode* model, EkNamedSrtNode* (&out)[kMaxPropellers]);
    // Each propeller turns by angle radians about its own z axis.
    static void SpinPropellers(EkNamedSrtNode* const (&propellers)[kMaxPropellers], float angle);

    EkNamedSrtNode* GetModel() const { return m_model; }
    // How many models this preview has been given to show: each rebuild of
    // the screen's aircraft counts one, even when the new model lands at
    // the old one's address.
    int GetShownCount() const { return m_shown; }
    EkNamedSrtNode* GetPropeller(int i) const { return i >= 0 && i < kMaxPropellers ? m_propellers[i] : nullptr; }
    int GetPropellerCount() const;
    const EkAxisRot& GetKeptAngles() const { return m_kept; }

private:
    // turning: the fit holds through every angle the model turns and rocks
    // through; else at the angle it stands at.
    bool Fit(GadScene* view, bool turning);

    EkNamedSrtNode* m_model = nullptr;
    EkNamedSrtNode* m_propellers[kMaxPropellers] = {};
    EkAxisRot m_kept;
    int m_shown = 0;
};
