#include "voengine/gui/screens/GuiModelPreview.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/gui/GadScene.h"

#include <cmath>
#include <cstdio>

void GuiModelPreview::TakeDown()
{
    if (m_model) {
        m_kept = m_model->axisRot;
        m_model->DeleteHierarchy();
    }
    m_model = nullptr;
    for (EkNamedSrtNode*& p : m_propellers)
        p = nullptr;
}

void GuiModelPreview::Light(GadScene* view)
{
    if (!view || !view->GetRoom())
        return;
    EkLight light;
    light.on = true;
    light.intensity = 1.0f;
    light.range = 2.0f;
    light.localPos = EkCoord3d(0.0f, 1.0f, 0.0f);
    light.NotifyChange();
    light.AddToRoom(view->GetRoom());
}

void GuiModelPreview::Show(EkNamedSrtNode* model, GadScene* view)
{
    m_model = model;
    if (!model)
        return;
    ++m_shown;
    model->SetAxisRotation();
    model->axisRot = m_kept;
    model->NotifyChange();
    FindPropellers(model, m_propellers);
    if (EkCamera* camera = view ? view->GetCamera() : nullptr) {
        camera->SetAxisRotation();
        camera->axisRot = EkAxisRot();
        camera->localPos.y += 0.2f;
        camera->axisRot.FromDirection(model->localPos - camera->localPos);
        camera->NotifyChange();
    }
}

int GuiModelPreview::FindPropellers(EkNamedSrtNode* model, EkNamedSrtNode* (&out)[kMaxPropellers])
{
    for (EkNamedSrtNode*& p : out)
        p = nullptr;
    if (!model)
        return 0;
    int count = 0;
    if (EkNamedSrtNode* single = model->GetByName("propeller", true)) {
        out[count++] = single;
    } else {
        for (int i = 0; i < kMaxPropellers; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "propeller%d", i);
            EkNamedSrtNode* found = model->GetByName(name, true);
            if (!found)
                break;
            out[count++] = found;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (EkNamedSrtNode* blades = out[i]->GetByName("prop1", true))
            blades->Unhide(true);
        for (const char* blur : {"prop2", "prop3"})
            if (EkNamedSrtNode* hidden = out[i]->GetByName(blur, true))
                hidden->Hide(true);
    }
    return count;
}

void GuiModelPreview::SpinPropellers(EkNamedSrtNode* const (&propellers)[kMaxPropellers], float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < kMaxPropellers && propellers[i]; ++i) {
        for (EkCoord3d* row : {&propellers[i]->localRot.row0, &propellers[i]->localRot.row1,
                               &propellers[i]->localRot.row2}) {
            const float p = row->x, q = row->y;
            row->x = p * c + q * s;
            row->y = q * c - p * s;
        }
        propellers[i]->NotifyChange();
    }
}

int GuiModelPreview::GetPropellerCount() const
{
    int count = 0;
    while (count < kMaxPropellers && m_propellers[count])
        ++count;
    return count;
}

void GuiModelPreview::Turn(float seconds, float rate)
{
    if (!m_model)
        return;
    m_model->axisRot.y += rate * seconds;
    SpinPropellers(m_propellers, kPropellerSpeed * seconds);
}

void GuiModelPreview::Rock()
{
    if (!m_model)
        return;
    m_model->axisRot.z = kRockAngle * std::cos(0.8f * m_model->axisRot.y);
    m_model->axisRot.x = kRockAngle * std::sin(0.7f * m_model->axisRot.y);
    m_model->NotifyChange();
    for (int i = 0; i < kMaxPropellers && m_propellers[i]; ++i)
        m_propellers[i]->NotifyChange();
}

bool GuiModelPreview::FitCamera(GadScene* view, const EkCoord3d& half, const EkCoord3d& centre)
{
    EkCamera* camera = view ? view->GetCamera() : nullptr;
    const EkCoord2d size = view ? view->GetSize() : EkCoord2d();
    if (!camera || !m_model || !(size.x > 0.0f) || !(size.y > 0.0f))
        return false;
    // What the turning, rocking model sweeps about its origin: a cylinder
    // of the box's farthest horizontal reach, as high as the box's farther
    // end from the origin plus what the rocking lifts the reach by.
    const float reach = std::hypot(std::fabs(centre.x) + std::fabs(half.x), std::fabs(centre.z) + std::fabs(half.z));
    const float height = std::fmax(std::fabs(centre.y + half.y), std::fabs(centre.y - half.y)) +
                         std::sin(kRockAngle) * reach;
    const float fov = std::fmin(std::fmax(camera->fov, 1.0f), 175.0f);
    const float tanAcross = std::tan(fov * 3.14159265f / 360.0f);
    const float tanUp = tanAcross * size.y / size.x;
    const EkCoord3d target = m_model->localPos;
    const EkCoord3d away = camera->localPos - target;
    const float distance = std::sqrt(away.LengthSq());
    if (!(distance > 0.0f) || !std::isfinite(reach) || !std::isfinite(height))
        return false;
    // The nearest the model comes is its reach nearer than its origin; from
    // there both its reach across and its height (and the camera's own
    // height above the origin) must stay inside the view.
    const float needed =
        reach + std::fmax(reach / tanAcross, (height + std::fabs(away.y)) / tanUp) * kFitMargin;
    if (distance >= needed)
        return false;
    camera->localPos = target + away * (needed / distance);
    camera->SetAxisRotation();
    camera->axisRot = EkAxisRot();
    camera->axisRot.FromDirection(target - camera->localPos);
    camera->NotifyChange();
    return true;
}
