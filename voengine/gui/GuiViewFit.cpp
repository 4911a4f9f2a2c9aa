/*
 * Finds how far a camera must back off along a line for a set of balls, in each given pose, to
 * stay inside a view narrowed by a margin. Points are balls of radius zero, and all the tests
 * visit them through EachPosed. Distance solves the case of a camera on a line through the pivot
 * directly, and otherwise searches with Inside.
 */
#include "voengine/gui/GuiViewFit.h"

#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkSrtNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// Halvings of the search: far below a pixel of any view.
constexpr int kHalvings = 32;
// No camera stands farther off than this.
constexpr float kFarthest = 1.0e6f;

float Dot(const EkCoord3d& a, const EkCoord3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

EkCoord3d Cross(const EkCoord3d& a, const EkCoord3d& b)
{
    return EkCoord3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

GuiViewFit::GuiViewFit(float fovDegrees, float width, float height)
{
    const float fov = std::fmin(std::fmax(std::isfinite(fovDegrees) ? fovDegrees : 90.0f, 1.0f), 175.0f);
    // Dividing by 360 halves the angle as well as turning it into radians. At 90 degrees the
    // tangent 1 becomes 0.952 with the margin; an 800 x 600 view then has 0.714 upward.
    m_tanAcross = std::tan(fov * kPi / 360.0f) / kMargin;
    m_tanUp = width > 0.0f && height > 0.0f ? m_tanAcross * height / width : m_tanAcross;
    m_slantAcross = std::sqrt(1.0f + m_tanAcross * m_tanAcross);
    m_slantUp = std::sqrt(1.0f + m_tanUp * m_tanUp);
}

void GuiViewFit::AddModel(EkSrtNode* node, const EkCoord3d& pivot)
{
    std::vector<EkSrtNode*> nodes;
    if (node)
        nodes.push_back(node);
    // The stack starts with the node alone, so its children's subtrees are walked but its own
    // siblings are not.
    while (!nodes.empty()) {
        EkSrtNode* n = nodes.back();
        nodes.pop_back();
        for (EkSrtNode* c = n->firstChild; c; c = c->nextSibling)
            nodes.push_back(c);
        EkObject* object = n->IsObject() ? static_cast<EkObject*>(n) : nullptr;
        if (!object || !object->mesh)
            continue;
        object->GetWorldRelation();
        for (EkVertex* v = object->mesh->vertexList; v; v = v->next)
            AddPoint(v->GetPos().Transform(object->world) - pivot);
    }
}

float GuiViewFit::Reach() const
{
    float reach = 0.0f;
    for (const Ball& b : m_balls)
        reach = std::fmax(reach, std::sqrt(b.centre.LengthSq()) + b.radius);
    return reach;
}

// Call it after the points and balls are added, as it replaces those gathered so far. A lone point
// at (3, 4, 0) becomes a ball of radius 5 round the pivot, which looks the same in any pose, so
// the poses go too.
void GuiViewFit::TurnedEveryWay()
{
    if (m_balls.empty())
        return;
    const float reach = Reach();
    m_balls.assign(1, Ball{EkCoord3d(0.0f, 0.0f, 0.0f), reach});
    m_poses.clear();
}

GuiViewFit::Frame GuiViewFit::FrameFrom(const EkCoord3d& eye)
{
    Frame frame;
    const float length = std::sqrt(eye.LengthSq());
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length > 0.0f) || !std::isfinite(length))
        return frame;
    frame.forward = eye * (-1.0f / length);
    EkCoord3d right = Cross(EkCoord3d(0.0f, 1.0f, 0.0f), frame.forward);
    const float across = std::sqrt(right.LengthSq());
    // Looking straight up or down the world's x axis stands for its right.
    frame.right = across > 1.0e-6f ? right * (1.0f / across) : EkCoord3d(1.0f, 0.0f, 0.0f);
    // Both vectors are of unit length and at right angles, so their product needs no scaling.
    frame.up = Cross(frame.forward, frame.right);
    frame.ok = true;
    return frame;
}

template <typename Visit> bool GuiViewFit::EachPosed(Visit visit) const
{
    if (m_poses.empty()) {
        for (const Ball& b : m_balls)
            if (!visit(b.centre, b.radius))
                return false;
        return true;
    }
    for (const EkMatrixRot& pose : m_poses)
        for (const Ball& b : m_balls)
            if (!visit(b.centre.Rotate(pose), b.radius))
                return false;
    return true;
}

bool GuiViewFit::Inside(const EkCoord3d& eye) const
{
    const Frame frame = FrameFrom(eye);
    if (!frame.ok)
        return false;
    return EachPosed([&](const EkCoord3d& p, float radius) {
        const EkCoord3d e = p - eye;
        const float depth = Dot(e, frame.forward);
        // The tangent times the depth is half the view's width there. The gap left beside the
        // centre, divided by the slant, is its distance square to the side, which must be at least
        // the radius.
        return depth > radius && m_tanAcross * depth - std::fabs(Dot(e, frame.right)) >= radius * m_slantAcross &&
               m_tanUp * depth - std::fabs(Dot(e, frame.up)) >= radius * m_slantUp;
    });
}

float GuiViewFit::Distance(const EkCoord3d& base, const EkCoord3d& away) const
{
    const float length = std::sqrt(away.LengthSq());
    if (m_balls.empty() || !(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    const EkCoord3d line = away * (1.0f / length);
    if (base.LengthSq() == 0.0f) {
        // The camera's axes stay as they are whatever the distance, so each
        // point asks for a distance of its own and the farthest asked wins.
        const Frame frame = FrameFrom(line);
        float needed = 0.0f;
        // Depth counts from the pivot away from the camera, so points beyond the pivot need less
        // distance. A ball of radius 1 at the pivot in a square 90 degree view needs 1.381 / 0.952
        // = 1.45.
        EachPosed([&](const EkCoord3d& p, float radius) {
            const float depth = Dot(p, frame.forward);
            const float across = (std::fabs(Dot(p, frame.right)) + radius * m_slantAcross) / m_tanAcross;
            const float up = (std::fabs(Dot(p, frame.up)) + radius * m_slantUp) / m_tanUp;
            needed = std::fmax(needed, std::fmax(across, up) - depth);
            return true;
        });
        // A hair out, so that the rounding of another sum over the same
        // points never finds the edge outside.
        return std::fmin(needed * (1.0f + 1.0e-6f), kFarthest) / length;
    }
    // A camera held off the line turns as it backs away: searched.
    float far = 1.0f;
    // Doubling from 1 stops at 1048576 at the latest, the first power of two above kFarthest.
    while (!Inside(base + line * far) && far < kFarthest)
        far *= 2.0f;
    // The halving keeps far on the side found inside, which is why far and not the last middle is
    // returned.
    float near = 0.0f;
    for (int i = 0; i < kHalvings; ++i) {
        const float mid = 0.5f * (near + far);
        if (Inside(base + line * mid))
            far = mid;
        else
            near = mid;
    }
    return far / length;
}
