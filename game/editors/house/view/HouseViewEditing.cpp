// Object editing in the house view: picking up, adding, duplicating and
// deleting placed objects, moving them with the mouse through a box sweep
// that slides along the house, turning them, dropping them to settle along
// their gravity, and the shadow marker under them.
#include "editors/house/view/HouseView.h"
#include "ek/collision/PhPushOut.h"

#include "editors/house/view/HouseViewHost.h"
#include "editors/house/objects/LevelModel.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/view/PickTrace.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhOBB.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/gui/VoGui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kCheatSettings = 0;
constexpr int kCheatTilt = 1;
constexpr unsigned kHelpBoxColour = 0xF0111120u;
// Each pass of the push-out loop drops one triangle; the cap guards a list
// that would refill.

bool SeeThrough(EkObjPolygon* polygon)
{
    // MoveSelected drops hits on these two surfaces from its contact list, so a carried object
    // passes through water and height limits instead of being pushed out of them.
    const int kind = VoSurfaceOf(polygon);
    return kind == kSurfaceWater || kind == kSurfaceHeightLimit;
}

bool OpenPortal(EkObjPolygon* polygon)
{
    // The null test matters because the polygon comes straight from a contact entry. MoveSelected
    // marks the position invalid when this returns true.
    return polygon && polygon->GetPortalType() == EK_PORTAL_NORMAL;
}

EkCoord3d Unit(EkCoord3d v)
{
    // A zero vector is returned unchanged, since normalising it would divide by zero.
    if (v.LengthSq() > 0.0f)
        v.Normalize();
    return v;
}

// The horizontal direction of v: its yaw's forward axis.
EkCoord3d YawOnly(const EkCoord3d& v)
{
    // The result has length one however steeply v points up or down, so a camera looking down does
    // not slow dragging. A yaw of 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0).
    EkAxisRot a;
    a.FromDirection(v);
    return EkCoord3d(std::sin(a.y), 0.0f, std::cos(a.y));
}

// Ground below p within the probes.
bool Ground(const EkCoord3d& p, EkRoom* room, float probe, float dropProbe)
{
    // Both probes start at p and differ only in depth; the second is cast only if the first finds
    // nothing. Dynamic geometry is left out, so another placed object does not count as ground.
    PhLine line;
    line.start = p;
    line.end = p - EkCoord3d(0.0f, probe, 0.0f);
    line.room = room;
    line.testDynamic = false;
    if (line.GetBspCollision())
        return true;
    line.end = p - EkCoord3d(0.0f, dropProbe, 0.0f);
    return line.GetBspCollision();
}

} // namespace

LevelObject* HouseView::FindObject(uint32_t id) const
{
    // Zero stands for "no object", which lets Duplicate pass on a pick's id without testing it
    // first. Objects whose node is missing are skipped.
    if (!id || !m_objects)
        return nullptr;
    for (LevelObject* o = m_objects->GetFirst(); o; o = o->GetNext())
        if (o->GetNode() && o->GetObjectId() == id)
            return o;
    return nullptr;
}

void HouseView::CreateMarker()
{
    // Without a world m_marker is left as it was, which is why its users test it for null. The
    // projector is set up on the stack, and the one AddToRoom returns is kept; it starts disabled
    // until UpdateMarker has something to show.
    if (!m_world)
        return;
    EkProjector temp;
    temp.SetColor(0.0f, 0.0f, 0.0f);
    temp.SetPartial();
    temp.SetLighten();
    temp.SetTexture(GtTextureReference::GetTexture(m_markerTexture));
    temp.enabled = false;
    m_marker = temp.AddToRoom(m_world.get());
}

LevelObject* HouseView::PickUp(LevelObject* object)
{
    // Only one object can be held at a time; a second pick-up is refused until Deselect has run.
    // Deselect also undoes what is done here to the cursor and the buttons.
    if (m_selected || !object || !object->GetNode())
        return nullptr;
    if (m_main && m_main->IsMouseCursorVisible())
        m_main->HideMouseCursor();
    m_dropVelocity = EkCoord3d();
    m_move = EkCoord3d();
    m_velocity = EkCoord3d();
    // Starting the target at the object's present yaw makes the first mouse turn continue from
    // there rather than jump to the yaw of the object held before.
    EkAxisRot angles;
    angles.FromMatrixRot(object->GetNode()->localRot);
    m_yawTarget = angles.y;
    DisableButtons();
    m_selected = object;
    m_valid = true;
    return object;
}

LevelObject* HouseView::AddObject(ObjectCatalogEntry* entry)
{
    // Testing m_selected before anything is built matters: PickUp would refuse the new object at
    // the end, after it had already been created.
    if (!m_camera || !m_objects || !entry || m_selected)
        return nullptr;
    LevelObject* object = entry->IsModel() ? new LevelModel(*m_objects, entry) : new LevelObject(*m_objects, entry);
    EkNamedSrtNode* node = object->CreateNode(m_camera->GetRoom());
    if (!node) {
        delete object;
        return nullptr;
    }
    if (!object->AsModel()) {
        node->rotationMode = EkSrtNode::ROT_MATRIX;
        node->localRot = EkMatrixRot();
    }
    node->localPos = m_start;
    node->NotifyChange();
    return PickUp(object);
}

void HouseView::AddStartMarker(const ObjectCatalog& catalog)
{
    if (m_selected)
        return;
    // The map is closed before the object is added, and stays closed even if the catalogue has no
    // start marker, in which case AddObject returns null on the null entry.
    if (m_map.IsShown())
        ToggleMap();
    AddObject(catalog.FindStartMarker());
}

bool HouseView::Rotate(const EkAxisRot& angles)
{
    if (!m_selected || !m_selected->GetNode())
        return false;
    EkNamedSrtNode* node = m_selected->GetNode();
    node->rotationMode = EkSrtNode::ROT_MATRIX;
    node->localRot.RotateByAxisRot(angles);
    node->NotifyChange();
    // A zero move still runs one sweep step, so the box is tested and pushed out in its new
    // orientation and m_valid is brought up to date.
    MoveSelected(EkCoord3d(), false);
    UpdateMarker();
    return false;
}

bool HouseView::MoveSelected(const EkCoord3d& move, bool falling)
{
    // Sweeps the object's oriented box from its present centre along move, then places the node
    // where the box ended. While falling, the result says whether the box touched something.
    // Otherwise a valid position is also tested against other objects, and the result then reports
    // that overlap instead.
    EkNamedSrtNode* node = m_selected ? m_selected->GetNode() : nullptr;
    ObjectCatalogEntry* entry = m_selected ? m_selected->GetEntry() : nullptr;
    if (!node || !entry)
        return false;
    // With the cheat on, this entry ignores other objects: clearing falling keeps them out of the
    // sweep, and the overlap test at the end is skipped too.
    const bool green = CheatActive(kCheatSettings) && entry->IsNamed("HeGreen");
    if (green)
        falling = false;
    // The object's own collision is switched off so that the box does not hit the object it stands
    // for. Every path from here on must reach the matching enable at the end.
    node->DisableDynamicBsp(true);
    const EkCoord3d c = m_selected->GetCentre();
    node->GetWorldRelation();
    PhOBB box;
    box.axes = node->localRot;
    box.axes.row0 = Unit(box.axes.row0);
    box.axes.row1 = Unit(box.axes.row1);
    box.axes.row2 = Unit(box.axes.row2);
    box.axes.scale = box.axes.invScaleSq = 1.0f;
    const EkCoord3d half = entry->GetBoxHalfSize();
    // The lower limit keeps flat objects from giving a box with no thickness, which would also
    // drive the sweep step below to zero.
    box.extents = EkCoord3d(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
    const EkCoord3d unenlarged = box.extents;
    box.centre = c;
    box.room = node->GetRoom();
    box.testStatic = true;
    // A falling object can land on other objects, so they belong in the sweep. A dragged one
    // passes through them and is only marked invalid where it overlaps one.
    box.testDynamic = falling;
    box.portalsOpen = false;
    box.followPortals = false;
    m_valid = true;

    EkCoord3d d = move;
    const float length = std::sqrt(d.LengthSq());
    // Scaling the whole vector shortens a long move without changing its direction.
    if (length > kMaxObjectMove)
        d *= kMaxObjectMove / length;
    const float smallest = std::min(box.extents.x, std::min(box.extents.y, box.extents.z));
    // Each step is at most the smallest half extent, so the box cannot jump over a thin wall,
    // unless the step limit forces longer ones. With a smallest extent of 0.25 and a move of 1.0,
    // s is 0.25 and there are 4 steps. A zero move takes s = 1 and one step.
    float s = length > 0.0f ? std::min(1.0f, smallest / std::min(length, kMaxObjectMove)) : 1.0f;
    s = std::max(s, 1.0f / float(kMaxSweepSteps));
    // The small addition keeps a quotient such as 3.99999 from being cut down to 3.
    const int steps = int(1.0f / s + 1e-4f);
    bool touched = false;
    EkCoord3d p = c, last = c;
    EkRoom* lastRoom = box.room;
    for (int i = 1; i <= steps && !touched; ++i) {
        p = c + d * (float(i) * s);
        box.centre = p;
        // The line from the last position to this one finds the portal crossed, if there is one,
        // so the box is tested in the room it has entered. Unless the camera is free, the view
        // follows into rooms it can show.
        PhLine crossing;
        crossing.start = last;
        crossing.end = p;
        crossing.room = lastRoom;
        crossing.followPortals = false;
        crossing.testDynamic = false;
        if (EkRoom* into = crossing.GetPortalBspCollision(); into && into != lastRoom) {
            box.room = into;
            if (!m_freeCamera && IsViewable(into))
                SwitchRoom(into);
        }
        // An object may not be carried out over nothing. The step is taken back, along with any
        // room change it made, and the rest of the move is dropped.
        if (!Ground(p, box.room, kSweepProbe, kSweepDropProbe)) {
            p = last;
            if (box.room != lastRoom && !m_freeCamera && IsViewable(lastRoom))
                SwitchRoom(lastRoom);
            box.room = lastRoom;
            break;
        }
        if (box.GetBspCollision() && box.GetPolyList()) {
            PhCollidedPolyList* list = box.GetPolyList();
            for (PhCollidedPoly* e = list->head; e;) {
                // The next entry is read first because e may be deleted in this pass.
                PhCollidedPoly* next = e->next;
                if (SeeThrough(e->polygon)) {
                    delete e;
                } else if (OpenPortal(e->polygon)) {
                    // Touching an open portal makes the position invalid but does not block the
                    // box, so an object can be carried through a doorway but not left in it.
                    m_valid = false;
                    delete e;
                }
                e = next;
            }
            // The box grows a little before it is pushed out, which leaves a gap to the surface.
            // The original extents are kept in unenlarged for the overlap test.
            box.extents += EkCoord3d(kExtentGrowth, kExtentGrowth, kExtentGrowth);
            if (PhPushOut(*list, box) > 0)
                touched = true;
            // PhPushOut works on the box, so its centre is the corrected position. A push ends the
            // loop, and what remains of the move is dropped.
            p = box.centre;
        }
        last = p;
        lastRoom = box.room;
    }
    // p is the centre of the box, while localPos is the node's origin, so the rotated offset
    // between them is taken off. With a box centre of (0, 0.5, 0), no rotation and p.y = 2, the
    // node goes to y = 1.5.
    node->localPos = p - entry->GetBoxCentre().Rotate(node->localRot);
    node->SetRoom(box.room, true);
    node->NotifyChange();

    bool result = touched;
    if (!green && !falling && m_valid) {
        // Only other objects are tested here, and with the extents as they were before the sweep,
        // so the added gap does not make a close neighbour count as an overlap.
        PhOBB others;
        others.axes = box.axes;
        others.extents = unenlarged;
        others.centre = p;
        others.room = box.room;
        others.testStatic = false;
        others.testDynamic = true;
        others.portalsOpen = false;
        others.followPortals = false;
        const bool overlap = others.GetBspCollision() && others.GetPolyList() && others.GetPolyList()->head;
        if (overlap)
            m_valid = false;
        result = overlap;
    }
    node->EnableDynamicBsp(true);
    return result;
}

void HouseView::Deselect(bool deleteIt)
{
    // The object is deleted while m_selected still points to it; callers must not use the object
    // or its node afterwards.
    if (deleteIt)
        delete m_selected;
    m_selected = nullptr;
    m_falling = false;
    m_valid = true;
    m_move = EkCoord3d();
    EnableButtons();
    if (m_main && !m_main->IsMouseCursorVisible())
        m_main->ShowMouseCursor();
    if (m_marker)
        m_marker->enabled = false;
}

void HouseView::UpdateFalling(float seconds)
{
    // Adds this frame's fall to m_move, which UpdateEditing then uses up and clears. Speed builds
    // up in m_dropVelocity, so the fall accelerates until the object settles or is removed.
    if (!m_falling || !m_selected || !m_selected->GetNode() || !m_selected->GetEntry())
        return;
    ObjectCatalogEntry* entry = m_selected->GetEntry();
    EkCoord3d g = entry->GetGravity();
    // Gravity is given in the object's own frame, so it is turned by the node's world rotation and
    // the node's scale is divided out; a scale of zero is left alone. With the cheat on, an entry
    // without gravity of its own skips this and falls along the unrotated vector.
    if (!(CheatActive(kCheatSettings) && !entry->HasGravity())) {
        EkNamedSrtNode* node = m_selected->GetNode();
        node->GetWorldRelation();
        g = g.Rotate(node->world) * (node->world.scale > 0.0f ? 1.0f / node->world.scale : 1.0f);
    }
    m_dropVelocity += g * (kFallPull * seconds);
    m_move += m_dropVelocity * (kFallMove * seconds);
}

void HouseView::UpdateEditing()
{
    if (!m_selected || !m_selected->GetNode() || !m_camera) {
        if (m_marker)
            m_marker->enabled = false;
        return;
    }
    EkNamedSrtNode* node = m_selected->GetNode();
    EkColorFltA tint = m_valid ? EkColorFltA(0.0f, 0.0f, 0.0f, 0.0f) : EkColorFltA(1.0f, 0.0f, 0.0f, 1.0f);
    node->SetColor(tint, true);
    if (!m_falling) {
        m_camera->GetWorldRelation();
        const EkCoord3d to = m_selected->GetCentre() - m_camera->world.pos;
        // Mouse moves grow with the distance to the camera so that near and far objects follow the
        // mouse at a similar pace on screen: 10 units away the factor is 1, at 5 units it is 0.5.
        // A fall is left unscaled.
        m_move *= 0.1f * std::sqrt(to.LengthSq());
    }
    // An object that has reached this speed has found nothing to land on, so it is deleted. The
    // return is needed because node went with it.
    if (m_falling && m_dropVelocity.LengthSq() > kFallLimitSq) {
        Deselect(true);
        return;
    }
    bool settled = MoveSelected(m_move, m_falling);
    // Without gravity the object would never touch anything, so it counts as settled at once and
    // stays where it was let go.
    if (!settled)
        settled = m_selected->GetEntry()->GetGravity().LengthSq() < kNoGravitySq;
    if (settled && m_falling) {
        if (m_valid) {
            node->EnableDynamicBsp(true);
            if (CheatActive(kCheatSettings))
                m_selected->OpenSettings();
            // The placement has to be saved before Deselect clears m_selected.
            m_selected->SavePlacement();
            Deselect(false);
        } else {
            // A position that is still invalid on landing, such as inside an open portal, costs
            // the object: it is deleted rather than saved.
            Deselect(true);
        }
    }
    // The mouse handlers add to m_move between updates, so it must start again from zero or the
    // same movement would be applied twice.
    m_move = EkCoord3d();
    UpdateMarker();
}

void HouseView::UpdateMarker()
{
    if (!m_marker)
        return;
    if (!m_selected || !m_selected->GetNode() || !m_selected->GetEntry()) {
        m_marker->enabled = false;
        return;
    }
    EkNamedSrtNode* node = m_selected->GetNode();
    const EkCoord3d gravity = m_selected->GetEntry()->GetGravity();
    const float lengthSq = gravity.LengthSq();
    // Without gravity there is nowhere to cast the marker.
    if (!(lengthSq >= kNoGravitySq)) {
        m_marker->enabled = false;
        return;
    }
    // White marks a valid position and red an invalid one.
    const float v = m_valid ? 1.0f : 0.0f;
    m_marker->SetColor(1.0f, v, v);
    m_marker->enabled = true;
    EkAxisRot along;
    along.FromDirection(gravity);
    EkMatrixRot r;
    // The marker first points along gravity and then takes on the object's rotation, because
    // gravity is given in the object's own frame.
    r.RotateByAxisRot(along);
    node->GetWorldRelation();
    r.RotateByMatrixRot(node->localRot);
    m_marker->useAngles = false;
    m_marker->rotation = r;
    m_marker->position = m_selected->GetCentre();
    if (m_marker->GetRoom() != node->GetRoom())
        m_marker->SetRoom(node->GetRoom());
    m_marker->depth = kMarkerRange;
    EkCoord3d n = gravity;
    if (lengthSq != 1.0f)
        n = n * (1.0f / std::sqrt(lengthSq));
    const EkCoord3d e = m_selected->GetEntry()->GetBoxHalfSize();
    // The size comes from the two box sides lying across gravity: along y these are x and z, along
    // x they are y and z, and along z they are x and y.
    m_marker->width = e.x * (n.y + n.z) + e.y * n.x;
    m_marker->height = e.z * (n.x + n.y) + e.y * n.z;
}

void HouseView::Duplicate()
{
    EkCoord3d from, to;
    if (m_selected || m_map.IsShown() || !m_camera || (m_main && !m_main->IsMouseCursorVisible()) ||
        !GetPickRay(&from, &to))
        return;
    // A click that hits no placed object ends here, through FindObject returning null.
    LevelObject* original = FindObject(PickTrace::Click(from, to, m_camera->GetRoom()).id);
    if (!original || !original->GetNode())
        return;
    // AddObject also picks the copy up, at the start position; the lines below then move it onto
    // the original, from where it can be dragged away.
    LevelObject* copy = AddObject(original->GetEntry());
    if (!copy)
        return;
    EkNamedSrtNode* from_ = original->GetNode();
    EkNamedSrtNode* node = copy->GetNode();
    node->SetRoom(from_->GetRoom(), false);
    node->rotationMode = EkSrtNode::ROT_MATRIX;
    node->localPos = from_->localPos;
    node->localRot = from_->localRot;
    node->NotifyChange();
}

void HouseView::EditingKey(int code)
{
    if (code == pl::key::D) {
        Duplicate();
    } else if (code == pl::key::Delete && m_selected && !m_falling) {
        Deselect(true);
    }
}

void HouseView::EditingMouseX(int dx)
{
    if (m_falling || !m_selected || !m_selected->GetNode() || !m_camera)
        return;
    if (m_screen.IsButtonDown(1)) {
        // m_yawTarget keeps the unsnapped angle, so small mouse steps add up while Shift is held
        // until the next eighth is reached.
        m_yawTarget += kYawRate * float(dx);
        float angle = m_yawTarget;
        // Shift snaps to the nearest eighth of a turn; rounded down rather
        // than cut toward zero, so that turns to the left snap alike.
        if (m_screen.IsKeyDown(pl::key::LeftShift) || m_screen.IsKeyDown(pl::key::RightShift))
            angle = std::floor(m_yawTarget * 4.0f / HouseCameraRig::kPi + 0.5f) * HouseCameraRig::kPi / 4.0f;
        EkAxisRot current;
        current.FromMatrixRot(m_selected->GetNode()->localRot);
        EkAxisRot turn;
        // Rotate applies a relative turn, so only the difference from the present yaw is passed.
        turn.Set(0.0f, angle - current.y, 0.0f);
        Rotate(turn);
        return;
    }
    m_camera->GetWorldRelation();
    m_move += YawOnly(m_camera->world.row0) * (kMoveRate * float(dx));
}

void HouseView::EditingMouseY(int dy)
{
    if (m_falling || !m_selected || !m_selected->GetNode() || !m_camera)
        return;
    EkNamedSrtNode* node = m_selected->GetNode();
    if (m_screen.IsButtonDown(1)) {
        m_move.y -= kMoveRate * float(dy);
        return;
    }
    const bool tilt = CheatActive(kCheatTilt);
    if (tilt && (m_screen.IsKeyDown(pl::key::Z) || m_screen.IsKeyDown(pl::key::X))) {
        node->GetWorldRelation();
        // Z wins if both keys are held. The axis is taken from the object's own world rotation, so
        // it tilts along with the object.
        const EkCoord3d axis = m_screen.IsKeyDown(pl::key::Z) ? node->world.row2 : node->world.row0;
        node->rotationMode = EkSrtNode::ROT_MATRIX;
        node->localRot.RotateByVector(axis, kTiltRate * float(dy));
        node->NotifyChange();
        // The turn has already been applied; this call with no angles is there for its collision
        // test and marker update.
        Rotate(EkAxisRot());
        return;
    }
    m_camera->GetWorldRelation();
    m_move += YawOnly(m_camera->world.row2 * -1.0f) * (kMoveRate * float(dy));
}

std::vector<std::string> HouseView::HelpRows(GtFont* font, const std::string& text)
{
    const int64_t width = int64_t(kHelpBoxRight - kHelpBoxX - 2.0f * kHelpMarginX);
    // Text that fits is kept as one row. Otherwise each run of two or more spaces ends a hint, so
    // "Move: mouse  Drop: click" gives two rows, and a hint that is still too wide is broken
    // further.
    if (!font || GuiTextWidth(font, text.c_str()) <= width)
        return {text};
    std::vector<std::string> rows;
    size_t start = 0;
    for (;;) {
        const size_t gap = text.find("  ", start);
        const std::string hint = text.substr(start, gap == std::string::npos ? std::string::npos : gap - start);
        for (std::string& row : GuiTextRows::Break(hint, width, font))
            rows.push_back(std::move(row));
        if (gap == std::string::npos)
            break;
        start = text.find_first_not_of(' ', gap);
        // Only spaces were left, so there is no further hint to add.
        if (start == std::string::npos)
            break;
    }
    return rows;
}

void HouseView::DrawHelpBox(GtScreen* screen)
{
    if (!m_selected || !m_font || !m_main)
        return;
    const char* text = m_main->GetZone().GetText(m_freeCamera ? kHelpFree : kHelpRoom);
    m_font->SetScreen(screen);
    const std::vector<std::string> rows = HelpRows(m_font.get(), text ? text : "");
    const int rowHeight = m_font->GetStringHeight("%s", text ? text : "");
    // The box is fitted to the widest row after breaking, so it shrinks around short text.
    int64_t widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, GuiTextWidth(m_font.get(), row.c_str()));
    const float w = float(widest) + 2.0f * kHelpMarginX;
    const float h = float(rowHeight) * float(rows.size()) + 2.0f * kHelpMarginY;
    screen->Fill(EkColorInt(kHelpBoxColour), kHelpBoxX, kHelpBoxY, w, h, GT_ALPHA_BLEND);
    int y = int(kHelpBoxY + kHelpMarginY);
    for (const std::string& row : rows) {
        m_font->Print(int(kHelpBoxX + kHelpMarginX), y, row.c_str());
        y += rowHeight;
    }
}
