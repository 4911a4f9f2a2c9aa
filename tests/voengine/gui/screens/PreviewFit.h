#pragma once
// How much of a scene view a turning, rocking preview model takes: every
// vertex it draws, at every angle it turns and rocks through in the whole
// round of its rocking (ten turns), its propellers spinning, seen from the
// view's camera, as shares of the view's half width and half height (1: at
// the edge).
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/screens/GuiModelPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace previewfit {

struct Fit {
    float widest = 0.0f, highest = 0.0f;
};

// A point in the frame of a camera at eye looking at target, world y up.
inline EkCoord3d SeenFrom(const EkCoord3d& eye, const EkCoord3d& target, const EkCoord3d& p)
{
    const auto norm = [](EkCoord3d v) { return v * (1.0f / std::sqrt(v.LengthSq())); };
    const auto cross = [](const EkCoord3d& a, const EkCoord3d& b) {
        return EkCoord3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const auto dot = [](const EkCoord3d& a, const EkCoord3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const EkCoord3d forward = norm(target - eye);
    const EkCoord3d right = norm(cross(EkCoord3d(0, 1, 0), forward));
    const EkCoord3d up = cross(forward, right);
    const EkCoord3d d = p - eye;
    return EkCoord3d(dot(d, right), dot(d, up), dot(d, forward));
}

// Every vertex of the shown meshes below model, in the world.
inline std::vector<EkCoord3d> ShownVertices(EkNamedSrtNode* model)
{
    std::vector<EkCoord3d> out;
    std::vector<EkSrtNode*> nodes{model};
    while (!nodes.empty()) {
        EkSrtNode* n = nodes.back();
        nodes.pop_back();
        for (EkSrtNode* c = n->firstChild; c; c = c->nextSibling)
            nodes.push_back(c);
        auto* object = n->IsObject() ? static_cast<EkObject*>(n) : nullptr;
        if (!object || !object->mesh || !object->visible)
            continue;
        object->GetWorldRelation();
        for (EkVertex* v = object->mesh->vertexList; v; v = v->next)
            out.push_back(v->GetPos().Transform(object->world));
    }
    return out;
}

// The model is turned through the round and put back as it stood.
inline Fit Measure(EkNamedSrtNode* model, GadScene* view)
{
    Fit fit;
    EkCamera* camera = view ? view->GetCamera() : nullptr;
    EXPECT_NE(camera, nullptr);
    if (!camera || !model)
        return fit;
    const EkCoord2d size = view->GetSize();
    const float tanAcross = std::tan(camera->fov * 3.14159265f / 360.0f);
    const float tanUp = tanAcross * size.y / size.x;
    const float rock = GuiModelPreview::kRockAngle;
    EkNamedSrtNode* propellers[GuiModelPreview::kMaxPropellers] = {};
    GuiModelPreview::FindPropellers(model, propellers);
    const EkAxisRot stood = model->axisRot;
    // Steps of its own, not the fit's, through ten turns.
    constexpr int kSteps = 10 * 100;
    for (int step = 0; step <= kSteps; ++step) {
        const float turn = float(step) * 2.0f * 3.14159265f / 100.0f;
        model->axisRot.x = rock * std::sin(0.7f * turn);
        model->axisRot.y = turn;
        model->axisRot.z = rock * std::cos(0.8f * turn);
        model->NotifyChange();
        GuiModelPreview::SpinPropellers(propellers, 0.37f);
        for (const EkCoord3d& p : ShownVertices(model)) {
            const EkCoord3d seen = SeenFrom(camera->localPos, model->localPos, p);
            EXPECT_GT(seen.z, 0.0f) << "behind the camera";
            if (!(seen.z > 0.0f))
                return fit;
            fit.widest = std::max(fit.widest, std::fabs(seen.x) / seen.z / tanAcross);
            fit.highest = std::max(fit.highest, std::fabs(seen.y) / seen.z / tanUp);
        }
    }
    model->axisRot = stood;
    model->NotifyChange();
    return fit;
}

} // namespace previewfit
