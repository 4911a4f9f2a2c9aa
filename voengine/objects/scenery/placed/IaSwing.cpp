/*
 * Puts a hinged node into Euler angles and turns it about Z. ToEuler has to come first, because
 * SetZ writes only the angle and does not switch the node's rotation mode.
 */
#include "voengine/objects/scenery/placed/IaSwing.h"

#include "ek/scene/nodes/EkSrtNode.h"

float IaSwing::ToEuler(EkSrtNode* node, bool fromWorld)
{
    if (!node)
        return 0.0f;
    EkAxisRot angles;
    if (fromWorld) {
        node->GetWorldRelation();
        angles.FromMatrixRot(node->world);
    }
    node->SetAxisRotation();
    node->axisRot = angles;
    node->NotifyChange();
    return angles.z;
}

void IaSwing::SetZ(EkSrtNode* node, float angle)
{
    if (!node)
        return;
    node->axisRot.z = angle;
    node->NotifyChange();
}
