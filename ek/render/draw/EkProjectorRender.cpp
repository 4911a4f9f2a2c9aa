// The projector's part of the camera's room pass: its placement in camera
// space, and the fragments the renderer drew with it.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/draw/EkProjectorFragment.h"
#include "ek/scene/lights/EkProjector.h"

void EkProjector::DeleteFragments()
{
    if (fragments)
        fragments->DeleteList();
    fragments = nullptr;
}

void EkProjector::GetCameraRelation(EkCamera* camera)
{
    camera->GetWorldRelation();
    UpdateRotation();
    const EkSRT& cw = camera->world;
    camPos = position.InverseTransform(cw);
    camAxes[0] = rotation.row0.InverseRotate(cw);
    camAxes[1] = rotation.row1.InverseRotate(cw);
    camAxes[2] = rotation.row2.InverseRotate(cw);
    relationDone = true;
    UpdateSizes();
}
