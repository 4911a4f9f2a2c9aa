/*
 * Wraps one ring node in a cycle of make, show, move and delete. Make leaves it hidden until the
 * first Show, and Show and MoveTo do nothing while no node exists.
 */
#include "types/vofx/FxRing.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

void FxRing::Make(EkBlueprint* blueprint, EkRoom* room, const EkCoord3d& point)
{
    // The old ring goes first, so a failed Make leaves none rather than the previous one.
    Delete();
    if (!blueprint || !room)
        return;
    m_node = blueprint->MakeInstance(room, true);
    if (!m_node)
        return;
    m_node->SetMatrixRotation();
    m_node->localRot.Reset();
    m_node->localPos = point;
    m_node->NotifyChange();
    m_node->Hide(true);
}

void FxRing::Delete()
{
    if (m_node)
        m_node->DeleteHierarchy();
    m_node = nullptr;
}

void FxRing::Show(float alpha, float scale)
{
    if (!m_node)
        return;
    EkColorFltA tint(0.0f, 0.0f, 0.0f, alpha);
    m_node->SetColor(tint, true);
    m_node->Unhide(true);
    // Zero or less keeps the current scale.
    if (scale > 0.0f) {
        m_node->localRot.ScaleTo(scale);
        m_node->NotifyChange();
    }
}

void FxRing::MoveTo(const EkCoord3d& point, EkRoom* room)
{
    if (!m_node)
        return;
    if (room && m_node->GetRoom() != room)
        m_node->SetRoom(room, true);
    m_node->localPos = point;
    m_node->NotifyChange();
}
