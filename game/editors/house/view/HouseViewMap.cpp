// The floor map of the house view: switching it on and off, the floors,
// the clicks on its rooms and its drawing.
#include "editors/house/view/HouseView.h"

#include "app/menus/FrontFrame.h"
#include "editors/house/view/HouseViewHost.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/NfMain.h"

void HouseView::ToggleMap()
{
    // The object panel and the camera areas are off while the map is up. On closing, the free
    // camera area always comes back, but the rotate and tilt areas only if the free camera is not
    // in use.
    const bool on = !m_map.IsShown();
    m_map.SetShown(on);
    if (on) {
        if (m_host)
            m_host->SetObjectPanelEnabled(false);
        SetAreasEnabled(kFreeCamera, kTilt, false);
    } else {
        if (m_host)
            m_host->SetObjectPanelEnabled(true);
        SetAreasEnabled(kFreeCamera, kFreeCamera, true);
        if (!m_freeCamera)
            SetAreasEnabled(kRotateLeft, kTilt, true);
    }
}

bool HouseView::SelectFloor(int floor)
{
    if (!m_world || floor < 0 || floor >= HouseWorldFile::kFloors)
        return false;
    // The floor being left is read before SwitchRoom, because the fade needs it as its starting
    // point.
    const int from = m_map.GetCurrent();
    // Rooms are tried in file order, and those SwitchRoom turns down are passed over.
    for (const HouseWorldFile::Room& r : m_file.rooms) {
        if (r.floor != floor)
            continue;
        EkName name;
        name.SetName(r.name.c_str());
        if (!SwitchRoom(m_world->GetRoomByName(name)))
            continue;
        PlaceAtStart();
        if (m_map.IsComplete(floor)) {
            // The switch may have followed the room's floor already.
            m_map.FadeTo(floor, from);
            return true;
        }
    }
    return false;
}

void HouseView::MapClick()
{
    float x = 0.0f, y = 0.0f;
    // This must be the same origin DrawMap uses, or clicks would miss the rooms as drawn. With an
    // origin of (100, 50), a pointer at (130, 90) reads the mask at (30, 40).
    HouseFloorMap::Origin(kWindowLeft, kWindowTop, kWindowRight - kWindowLeft, kWindowBottom - kWindowTop, &x, &y);
    if (!m_main || !m_world)
        return;
    const EkCoord2d mouse = FrontFrame::Pointer(m_main);
    unsigned char value = 0;
    if (!m_map.MaskValueAt(mouse.x - x, mouse.y - y, &value))
        return;
    // The mask holds a number for each room; a value that no room record claims is ignored without
    // a message.
    const HouseWorldFile::Room* record = m_file.FindMaskValue(value);
    if (!record)
        return;
    EkName name;
    name.SetName(record->name.c_str());
    if (SwitchRoom(m_world->GetRoomByName(name))) {
        PlaceAtStart();
        // The map closes only once the view has moved; on failure it stays open so another room
        // can be clicked.
        ToggleMap();
    } else if (m_host) {
        m_host->ShowMessage(m_main->GetZone().GetText(kNoCameraText), "Message");
    }
}

void HouseView::DrawMap(GtScreen* screen)
{
    float x = 0.0f, y = 0.0f;
    HouseFloorMap::Origin(kWindowLeft, kWindowTop, kWindowRight - kWindowLeft, kWindowBottom - kWindowTop, &x, &y);
    m_map.Draw(screen, x, y, kNoiseWidth, kNoiseHeight);
}
