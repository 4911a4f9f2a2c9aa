#include "editors/house/picker/ObjectPreview.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

namespace {
constexpr int kLeftButton = 0;
} // namespace

ObjectPreview::ObjectPreview(float x, float y, float w, float h, unsigned parentHandle, VoWindowCallback* callback)
    : GadScene(x, y, w, h, parentHandle, callback)
{
    m_layoutName = "ObjectPreview";
    if (EkCamera* camera = GetCamera())
        camera->SetFov(kFieldOfView);
}

ObjectPreview::~ObjectPreview()
{
    NfMain* main = NfMain::Get();
    if (m_hidCursor && main && !main->IsMouseCursorVisible())
        main->ShowMouseCursor();
}

bool ObjectPreview::ReqActivate() { return true; }

bool ObjectPreview::ReqDeactivate() { return !m_tilting && GadScene::ReqDeactivate(); }

void ObjectPreview::Input(InputEvent* event)
{
    GadScene::Input(event);
    if (!event)
        return;
    NfMain* main = NfMain::Get();
    switch (event->kind) {
    case INPUT_MOUSE_DOWN:
        if (event->code == kLeftButton && main && IsInsideClient(main->GetMousePos())) {
            if (main->IsMouseCursorVisible()) {
                main->HideMouseCursor();
                m_hidCursor = true;
            }
            m_tilting = true;
        }
        break;
    case INPUT_MOUSE_UP:
        if (event->code == kLeftButton) {
            if (main && !main->IsMouseCursorVisible())
                main->ShowMouseCursor();
            m_hidCursor = false;
            m_tilting = false;
        }
        break;
    case INPUT_MOUSE_Y:
        if (m_tilting && GetLentNode() && GetCamera()) {
            EkCamera* camera = GetCamera();
            camera->GetWorldRelation();
            EkNamedSrtNode* node = GetLentNode();
            node->SetMatrixRotation();
            node->localRot.RotateByVector(camera->world.row0, kDragRate * float(event->code));
            node->NotifyChange();
        }
        break;
    default: break;
    }
}

void ObjectPreview::UpdatePreview(float seconds)
{
    EkCamera* camera = GetCamera();
    if (m_tilting || !camera)
        return;
    camera->localPos.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), kTurnRate * seconds);
    camera->PointAt(EkCoord3d(0.0f, 0.0f, 0.0f), 0.0f);
    camera->NotifyChange();
}
