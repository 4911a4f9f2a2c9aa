/*
 * Keeps one aircraft model turning and rocking in a scene view and places the camera so that it
 * stays in sight. TakeDown saves the angles, Show applies them to the next model, and Turn and
 * Rock move it from then on. Turn advances the y angle and Rock derives the x and z angles from
 * it, so the pose depends on one number and Fit can try the same poses in advance.
 */
#include "voengine/gui/screens/GuiModelPreview.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/GuiViewFit.h"

#include <cmath>
#include <cstdio>

void GuiModelPreview::TakeDown()
{
    if (m_model) {
        m_kept = m_model->axisRot;
        m_model->DeleteHierarchy();
    }
    // The propellers are nodes inside the hierarchy just deleted, so their pointers must go as
    // well.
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

// Takes over the pointer without deleting a model shown before, so TakeDown has to come first;
// that also nulls the propellers, which a null model leaves as they are.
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
        // Raised before aiming, since the direction is worked out from the new position.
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
            // A gap ends the search: propeller0, propeller1 and propeller3 give two. The entries
            // in use thus stay together at the front, and SpinPropellers and GetPropellerCount
            // stop at the first null.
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
            // Both old values are read before either is written. Rotating x and y within each row
            // turns the node about its own z axis and leaves the z column alone; at a quarter turn
            // (1, 0) becomes (0, -1).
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
    // No NotifyChange for the model here: Rock sends it once the x and z angles match the new y.
    m_model->axisRot.y += rate * seconds;
    SpinPropellers(m_propellers, kPropellerSpeed * seconds);
}

void GuiModelPreview::Rock()
{
    if (!m_model)
        return;
    const EkAxisRot rocked = RockedAt(m_model->axisRot.y);
    m_model->axisRot.x = rocked.x;
    m_model->axisRot.z = rocked.z;
    m_model->NotifyChange();
    for (int i = 0; i < kMaxPropellers && m_propellers[i]; ++i)
        m_propellers[i]->NotifyChange();
}

EkAxisRot GuiModelPreview::RockedAt(float turn)
{
    EkAxisRot angles;
    // Ten turns are 20 pi radians: 0.7 times that makes 7 full sine waves and 0.8 times it 8 full
    // cosine waves, so both angles are back where they began. A change to either factor has to be
    // matched in kRockTurns.
    angles.x = kRockAngle * std::sin(0.7f * turn);
    angles.y = turn;
    angles.z = kRockAngle * std::cos(0.8f * turn);
    return angles;
}

bool GuiModelPreview::FitCamera(GadScene* view) { return Fit(view, true); }

bool GuiModelPreview::FitCameraAsItStands(GadScene* view) { return Fit(view, false); }

bool GuiModelPreview::Fit(GadScene* view, bool turning)
{
    EkCamera* camera = view ? view->GetCamera() : nullptr;
    const EkCoord2d size = view ? view->GetSize() : EkCoord2d();
    if (!camera || !m_model || !(size.x > 0.0f) || !(size.y > 0.0f))
        return false;
    GuiViewFit fit(camera->fov, size.x, size.y);
    // The vertices as the model stands unturned about its origin, which it
    // turns about; a model that does not turn as it stands now.
    const EkAxisRot shown = m_model->axisRot;
    if (turning) {
        m_model->axisRot.x = m_model->axisRot.y = m_model->axisRot.z = 0.0f;
        m_model->NotifyChange();
    }
    m_model->GetWorldRelation();
    fit.AddModel(m_model, m_model->localPos);
    // Put back before the next exit, so that a failed fit leaves the model at the angles it had.
    m_model->axisRot = shown;
    m_model->NotifyChange();
    if (fit.IsEmpty())
        return false;
    // 72 x 10 = 720 poses, 5 degrees apart; pose 720 would repeat pose 0.
    constexpr int kSteps = kFitSteps * kRockTurns;
    for (int step = 0; turning && step < kSteps; ++step) {
        EkAxisRot angles = RockedAt(float(step) * 2.0f * 3.14159265f / float(kFitSteps));
        angles.order = shown.order;
        EkMatrixRot rotation;
        rotation.FromAxisRot(angles);
        fit.AddPose(rotation);
    }
    const EkCoord3d target = m_model->localPos;
    const EkCoord3d away = camera->localPos - target;
    const float distance = fit.Distance(EkCoord3d(), away);
    // Written this way round, the test also turns away a NaN; the camera has not been moved yet.
    if (!(distance > 0.0f))
        return false;
    camera->localPos = target + away * distance;
    camera->SetAxisRotation();
    camera->axisRot = EkAxisRot();
    camera->axisRot.FromDirection(target - camera->localPos);
    camera->NotifyChange();
    return true;
}
