/*
 * Runs the picker from filling the tabs to handing over the choice. The constructor walks the
 * current group once, sorting its entries into folders by category, and then opens the tab of the
 * entry chosen last. Selecting a row makes an empty preview and notes the time; Refresh, driven by
 * the game's time heap, later loads the object and shows it. The preview only borrows the
 * catalogue's node, so it is deleted before the node is straightened or another object is shown.
 * OK records the choice in the group, tells the owner and closes.
 */
#include "editors/house/picker/HeSelectObject.h"

#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/picker/ObjectFolder.h"
#include "editors/house/picker/ObjectListEntry.h"
#include "editors/house/picker/ObjectPanel.h"
#include "editors/house/picker/ObjectPanelOwner.h"
#include "editors/house/picker/ObjectPreview.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadTextButton.h"

#include <cmath>

namespace {

// Null when there is no main object or no engine; the window is then built with a null time heap.
NfTimeHeap* GameTime(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}

constexpr float kButtonY = 290.0f, kOkX = 275.0f, kCancelX = 385.0f, kButtonWidth = 120.0f;
constexpr float kMillisecond = 0.001f;
constexpr int kHiddenCheat = 0;

// Furniture leaves the switch and shares the final return, which also covers a value outside the
// enum.
int CaptionText(ObjectType type)
{
    switch (type) {
    case ObjectType::kAccessory: return HeSelectObject::kAccessoryCaption;
    case ObjectType::kToy: return HeSelectObject::kToyCaption;
    case ObjectType::kFurniture: break;
    }
    return HeSelectObject::kFurnitureCaption;
}

// Back to the way the catalogue keeps it: no turn, no scale.
void Straighten(EkNamedSrtNode* node)
{
    if (!node)
        return;
    node->SetMatrixRotation();
    node->localRot.Reset();
    node->NotifyChange();
}

} // namespace

HeSelectObject::HeSelectObject(ObjectPanel& panel)
    : VoWindow(0.0f, 0.0f, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0),
      NfTimeDependant(GameTime(panel.GetMain())), m_panel(panel)
{
    m_layoutName = "HeSelectObject";
    NfMain* main = panel.GetMain();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    m_group = new GadFolderGroup(0.0f, 0.0f, GetHandle(), nullptr);

    const bool showHidden = panel.GetOwner().IsCheatActive(kHiddenCheat);
    ObjectTypeGroup& group = panel.GetCurrentGroup();
    ObjectListEntry* remembered = nullptr;
    ObjectFolder* rememberedFolder = nullptr;
    for (ObjectCatalogEntry* e = group.GetEntries(); e; e = e->GetNext()) {
        // A hidden object's category has its tab even while it is not
        // listed.
        ObjectFolder* folder = FolderFor(e->GetCategory());
        if (e->IsHidden() && !showHidden)
            continue;
        auto* row = new ObjectListEntry(folder->GetList(), e);
        // The row is noted only when it is listed: a last choice that is hidden now leaves both
        // pointers null, and the picker opens on the first tab with nothing selected.
        if (e == group.GetLastChosen()) {
            remembered = row;
            rememberedFolder = folder;
        }
    }

    auto* ok = new GadTextButton(kOkX, kButtonY, NfZone::GetText(zone, kOkText), nullptr, GetHandle(), this);
    ok->RestrictWidth(kButtonWidth);
    m_ok = ok->GetHandle();
    auto* cancel =
        new GadTextButton(kCancelX, kButtonY, NfZone::GetText(zone, kCancelText), nullptr, GetHandle(), this);
    cancel->RestrictWidth(kButtonWidth);
    m_cancel = cancel->GetHandle();
    SetCaption(NfZone::GetText(zone, CaptionText(panel.GetCurrentType())));

    // Cleared before the selection below, because WindowEvent ignores everything while it is set
    // and the remembered row would get no preview.
    m_constructing = false;
    ObjectFolder* open = rememberedFolder ? rememberedFolder : (m_folders.empty() ? nullptr : m_folders.front());
    if (open) {
        open->GetList()->Select(remembered, true);
        m_group->SetState(open->GetTab(), true);
    }
    if (main)
        main->ForceActiveWindow(this, true);
}

HeSelectObject::~HeSelectObject()
{
    // Taken off the time heap before the preview is deleted, since Refresh works on m_preview.
    SetTimeHeap(nullptr);
    // The preview gives the catalogue's node back as it goes.
    delete m_preview;
    m_preview = nullptr;
}

ObjectFolder* HeSelectObject::NewFolder(const std::string& category)
{
    auto* folder = new ObjectFolder(m_group, category, this);
    // Put in front, so categories met in the order A, B, C stand as C, B, A, and C is the tab
    // opened when no choice is remembered.
    m_folders.insert(m_folders.begin(), folder);
    return folder;
}

ObjectFolder* HeSelectObject::FolderFor(const std::string& category)
{
    // The texts are compared exactly, so two categories that differ only in case get separate
    // tabs.
    for (ObjectFolder* f : m_folders)
        if (f->GetCategory() == category)
            return f;
    // With 16 tabs given out, the 17th new category falls through to the shared folder. The shared
    // folder is not counted, so there can be 17 tabs in all.
    if (m_categoryTabs < kMaxCategoryTabs) {
        ++m_categoryTabs;
        return NewFolder(category);
    }
    if (!m_shared) {
        NfMain* main = m_panel.GetMain();
        const std::string shared = NfZone::GetText(main ? &main->GetZone() : nullptr, kDefaultCategoryText);
        // The default category may already have a tab of its own, which is then used as the shared
        // one instead of a second tab with the same text.
        for (ObjectFolder* f : m_folders)
            if (f->GetCategory() == shared)
                m_shared = f;
        if (!m_shared)
            m_shared = NewFolder(shared);
    }
    return m_shared;
}

ObjectFolder* HeSelectObject::GetOpenFolder() const
{
    // The tab gadgets hold the open state, so it is asked of them each time and not stored here.
    for (ObjectFolder* f : m_folders)
        if (f->GetTab() && f->GetTab()->GetState())
            return f;
    return nullptr;
}

bool HeSelectObject::WindowEvent(VoWindowEvent* event)
{
    if (!event || m_constructing)
        return true;
    if (event->event == VOWINDOWEVENT_ENTRY) {
        // An entry event whose row is not one of this picker's object rows is ignored.
        if (auto* row = dynamic_cast<ObjectListEntry*>(event->GetEntry()))
            Select(row->GetCatalogEntry());
    } else if (event->event == VOWINDOWEVENT_OFF) {
        if (event->handle == m_ok) {
            // OK with nothing selected just closes. An object whose load failed or has not started
            // can still be chosen, as only the selection counts.
            if (m_current) {
                ObjectTypeGroup* group = m_current->GetGroup();
                (group ? *group : m_panel.GetCurrentGroup()).SetLastChosen(m_current);
                m_panel.GetOwner().ObjectChosen(false, m_current);
            }
            Destroy();
        } else if (event->handle == m_cancel) {
            Destroy();
        }
    }
    return true;
}

void HeSelectObject::Select(ObjectCatalogEntry* entry)
{
    // Selecting the current row again must not restart the delay or rebuild the preview.
    if (!entry || entry == m_current)
        return;
    delete m_preview;
    m_preview = nullptr;
    // The preview has turned the node, which the catalogue keeps for later use, so it is reset
    // once the preview has let go of it.
    if (m_current)
        Straighten(m_current->GetPreviewNode());
    m_preview = new ObjectPreview(kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight, GetHandle(), this);
    // The delay counts from here: an object selected at 3.0 seconds is loaded by the first Refresh
    // at about 3.2 or later. Choosing another row before then starts the wait again.
    m_selectionTime = m_clock;
    m_current = entry;
    m_previewAdded = false;
    m_loadTried = false;
}

void HeSelectObject::Refresh(int64_t elapsed)
{
    // The heap counts in milliseconds and the picker in seconds: 16 becomes 0.016.
    const float seconds = float(elapsed) * kMillisecond;
    m_clock += seconds;
    if (!m_previewAdded && m_preview && m_current) {
        // One try per selection: a file that does not load is not read
        // again every frame.
        if (!m_current->IsLoaded() && !m_loadTried && m_clock - m_selectionTime >= kLoadDelay) {
            m_loadTried = true;
            m_current->Load();
        }
        // An object loaded earlier is shown at the next Refresh without the delay. A loaded entry
        // may lack a node, and then the preview stays empty.
        if (m_current->IsLoaded() && m_current->GetPreviewNode())
            ShowLoadedPreview();
    }
    if (m_preview && m_previewAdded)
        m_preview->UpdatePreview(seconds);
}

void HeSelectObject::ShowLoadedPreview()
{
    EkNamedSrtNode* node = m_current->GetPreviewNode();
    m_preview->ShowObject(node, kCameraRaise);
    EkCamera* camera = m_preview->GetCamera();
    if (camera) {
        // The lights stand as far from the origin as the camera, so they move out with larger
        // objects. A camera at (0, 3, -4) gives a distance of 5, with lights 5 units along both
        // ways of X and Z and up Y; none is below.
        const float d = std::sqrt(camera->localPos.LengthSq());
        const EkCoord3d at[kPreviewLights] = {EkCoord3d(0.0f, 0.0f, -d), EkCoord3d(d, 0.0f, 0.0f),
                                              EkCoord3d(-d, 0.0f, 0.0f), EkCoord3d(0.0f, d, 0.0f),
                                              EkCoord3d(0.0f, 0.0f, d)};
        if (EkRoom* room = m_preview->GetRoom())
            for (const EkCoord3d& p : at) {
                EkLight light;
                light.on = true;
                light.intensity = 1.0f;
                light.color = EkColorFlt(kLightShade, kLightShade, kLightShade);
                light.range = kLightRange;
                light.localPos = p;
                light.NotifyChange();
                light.AddToRoom(room);
            }
    }
    // Set even without a camera or room, so that Refresh stops trying to add the object and starts
    // updating the preview.
    m_previewAdded = true;
}
