#pragma once
// How much of a scene view a turning, rocking preview model takes: the
// corners of its box, at every angle it turns and rocks through, seen from
// the view's camera, as shares of the view's half width and half height
// (1: at the edge).
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/screens/GuiModelPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// The model must stand at the angles it was placed with (a first model).
inline Fit Measure(EkNamedSrtNode* model, GadScene* view)
{
    Fit fit;
    EkCamera* camera = view ? view->GetCamera() : nullptr;
    EXPECT_NE(camera, nullptr);
    if (!camera || !model)
        return fit;
    const EkCoord2d size = view->GetSize();
    EkCoord3d half, centre;
    model->CalcBox(half, centre, true);
    const float tanAcross = std::tan(camera->fov * 3.14159265f / 360.0f);
    const float tanUp = tanAcross * size.y / size.x;
    const float rock = GuiModelPreview::kRockAngle;
    for (int step = 0; step < 36; ++step) {
        const float turn = float(step) * 3.14159265f / 18.0f;
        for (float ax : {-rock, 0.0f, rock})
            for (float az : {-rock, 0.0f, rock})
                for (int corner = 0; corner < 8; ++corner) {
                    EkCoord3d p(centre.x + (corner & 1 ? half.x : -half.x), centre.y + (corner & 2 ? half.y : -half.y),
                                centre.z + (corner & 4 ? half.z : -half.z));
                    // Rocked about z and x, then turned about y.
                    p = EkCoord3d(p.x * std::cos(az) - p.y * std::sin(az), p.x * std::sin(az) + p.y * std::cos(az), p.z);
                    p = EkCoord3d(p.x, p.y * std::cos(ax) - p.z * std::sin(ax), p.y * std::sin(ax) + p.z * std::cos(ax));
                    p = EkCoord3d(p.x * std::cos(turn) + p.z * std::sin(turn), p.y,
                                  -p.x * std::sin(turn) + p.z * std::cos(turn));
                    const EkCoord3d seen = SeenFrom(camera->localPos, model->localPos, p + model->localPos);
                    EXPECT_GT(seen.z, 0.0f) << "behind the camera";
                    if (!(seen.z > 0.0f))
                        return fit;
                    fit.widest = std::max(fit.widest, std::fabs(seen.x) / seen.z / tanAcross);
                    fit.highest = std::max(fit.highest, std::fabs(seen.y) / seen.z / tanUp);
                }
    }
    return fit;
}

} // namespace previewfit
