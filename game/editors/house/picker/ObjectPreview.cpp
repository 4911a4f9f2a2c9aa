/*
 * Shows one lent model and moves the view of it in two ways: UpdatePreview carries the camera
 * round the model, while a drag handled in Input tilts the model itself. m_tilting decides which
 * of the two is live. ShowObject prepares both, as it stores the pivot that the tilt keeps in
 * place and sets the distance at which the camera circles.
 */
#include "editors/house/picker/ObjectPreview.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GuiViewFit.h"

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
    // m_hidCursor records that this preview hid the cursor, so a cursor hidden by something else
    // is left alone.
    if (m_hidCursor && main && !main->IsMouseCursorVisible())
        main->ShowMouseCursor();
}

void ObjectPreview::ShowObject(EkNamedSrtNode* node, float raise)
{
    AddObject(node);
    if (!node)
        return;
    // Lent straight with its box's centre on the origin: minus its place is
    // that centre in the model's own frame.
    node->SetMatrixRotation();
    node->localRot.Reset();
    // Without rotation a model point c lies at c + localPos, and the centre lies at 0, so c is
    // minus localPos. A node lent at (0, -2, 1) has its pivot at (0, 2, -1).
    m_pivot = node->localPos * -1.0f;
    node->NotifyChange();
    EkCamera* camera = GetCamera();
    if (!camera)
        return;
    camera->GetWorldRelation();
    camera->localPos.RotateByVector(camera->world.row0, raise);
    // The camera's place times this is the least distance along its line.
    const float distance = FitDistance(node);
    // The result is a factor, not a length: 1.5 moves the camera half as far again from the origin
    // along the same line. Zero, as returned without a camera, leaves it in place.
    if (distance > 0.0f)
        camera->localPos *= distance;
    camera->PointAt(EkCoord3d(0.0f, 0.0f, 0.0f), 0.0f);
    camera->NotifyChange();
}

float ObjectPreview::FitDistance(EkNamedSrtNode* node) const
{
    EkCamera* camera = GetCamera();
    if (!camera)
        return 0.0f;
    GuiViewFit fit(camera->fov, GetSize().x, GetSize().y);
    fit.AddModel(node, EkCoord3d(0.0f, 0.0f, 0.0f));
    fit.TurnedEveryWay();
    return fit.Distance(EkCoord3d(0.0f, 0.0f, 0.0f), camera->localPos);
}

bool ObjectPreview::ReqActivate() { return true; }

// Focus is kept during a drag, so that the button release that ends the drag still reaches this
// window.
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
        // A drag starts only inside the view, but a left release ends it without a test of the
        // position.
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
            // The tilt axis is the camera's x axis, so the model follows the mouse from whichever
            // side the camera has reached. Fifty counts turn it by 0.5 radians.
            node->localRot.RotateByVector(camera->world.row0, kDragRate * float(event->code));
            // About its middle, which stays on the origin the camera looks at.
            node->localPos = m_pivot.Rotate(node->localRot) * -1.0f;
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
    // Turning the camera's place about the vertical axis keeps its height and distance, so the fit
    // from ShowObject stays valid.
    camera->localPos.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), kTurnRate * seconds);
    camera->PointAt(EkCoord3d(0.0f, 0.0f, 0.0f), 0.0f);
    camera->NotifyChange();
}
