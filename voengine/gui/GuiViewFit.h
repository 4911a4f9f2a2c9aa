#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"

#include <cstddef>
#include <vector>

class EkSrtNode;

// How far a scene view's camera stands from a model it shows turning: as
// near as it can while everything the model draws stays inside the view,
// with a margin round it, at every angle the model is shown at. The model
// turns about a pivot the camera looks at, world y up; the camera stands
// at base + away x distance from the pivot.
//
// What the model draws is given as points (the vertices of its meshes)
// and balls (what a model turned every way sweeps), from the pivot, as the
// model stands unturned; the angles it is shown at as rotations of those.
class GuiViewFit {
public:
    // The room left round the model: the view's half angles shrink by this.
    static constexpr float kMargin = 1.05f;

    // A view of fovDegrees across, width x height pixels.
    GuiViewFit(float fovDegrees, float width, float height);

    // Every vertex of every mesh below and at node, hidden ones too (a
    // propeller's blur disc holds its turning blades), where the node
    // stands now, from pivot.
    void AddModel(EkSrtNode* node, const EkCoord3d& pivot);
    void AddPoint(const EkCoord3d& point) { m_balls.push_back({point, 0.0f}); }
    void AddBall(const EkCoord3d& centre, float radius) { m_balls.push_back({centre, radius}); }
    // An angle the model is shown at; with none, it is shown as it stands.
    void AddPose(const EkMatrixRot& rotation) { m_poses.push_back(rotation); }
    // The model may stand at any angle about the pivot (a player turns it
    // freely): what it draws becomes the ball its points sweep.
    void TurnedEveryWay();

    bool IsEmpty() const { return m_balls.empty(); }
    size_t CountPoints() const { return m_balls.size(); }
    // The farthest any point or ball reaches from the pivot.
    float Reach() const;
    // The tangents of the half angles across and up, margin taken off.
    float TanAcross() const { return m_tanAcross; }
    float TanUp() const { return m_tanUp; }

    // The least distance at which the model stays inside (away need not be
    // of unit length; a zero one, or nothing to fit, gives 0).
    float Distance(const EkCoord3d& base, const EkCoord3d& away) const;
    // Whether the model stays inside seen from eye.
    bool Inside(const EkCoord3d& eye) const;

private:
    struct Ball {
        EkCoord3d centre;
        float radius;
    };
    // The camera's axes looking from eye at the pivot.
    struct Frame {
        EkCoord3d right, up, forward;
        bool ok = false;
    };
    static Frame FrameFrom(const EkCoord3d& eye);
    // Calls visit with each ball at each pose.
    template <typename Visit> bool EachPosed(Visit visit) const;

    float m_tanAcross, m_tanUp;
    // sqrt(1 + t^2) of both: a ball's centre stands this much farther in
    // from a side of the view than its radius.
    float m_slantAcross, m_slantUp;
    std::vector<Ball> m_balls;
    std::vector<EkMatrixRot> m_poses;
};
