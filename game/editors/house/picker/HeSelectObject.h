#pragma once
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <vector>

class GadFolderGroup;
class ObjectCatalogEntry;
class ObjectFolder;
class ObjectListEntry;
class ObjectPanel;
class ObjectPreview;

// The object picker: a tab for each category of the panel's current type
// group, a list of the objects of each and a turning preview of the
// selected one. OK hands the selection to the panel's owner; the group
// remembers it and the next picker on the group opens on it.
class HeSelectObject : public VoWindow, public VoWindowCallback, public NfTimeDependant {
public:
    static constexpr float kWidth = 500.0f, kHeight = 330.0f;
    // A selected object that is not loaded yet loads this long after it
    // was selected (a quick run through the list loads nothing).
    static constexpr float kLoadDelay = 0.2f;
    // Categories with a tab of their own; the objects of those past them
    // share the tab of the default category's text.
    static constexpr int kMaxCategoryTabs = 16;
    static constexpr int kDefaultCategoryText = 491;
    static constexpr int kOkText = 29, kCancelText = 14;
    static constexpr int kFurnitureCaption = 213, kAccessoryCaption = 214, kToyCaption = 215;
    static constexpr float kPreviewX = 285.0f, kPreviewY = 20.0f, kPreviewWidth = 200.0f, kPreviewHeight = 260.0f;
    // The preview camera's look: raised by this turn about its own X axis
    // (and as far off as the object needs); and its lights.
    static constexpr float kCameraRaise = -0.4f;
    static constexpr int kPreviewLights = 5;
    static constexpr float kLightRange = 20.0f;
    // The lights' shade: a face sees up to three of the five, and lights
    // add toward white, so at full white they wash a pale object out.
    static constexpr float kLightShade = 0.45f;

    // Made active and centred.
    explicit HeSelectObject(ObjectPanel& panel);
    ~HeSelectObject() override;

    bool WindowEvent(VoWindowEvent* event) override;
    // The clock, the delayed load and the preview's turn (milliseconds).
    void Refresh(int64_t elapsed) override;

    // Newest first, as the tabs run from the left.
    const std::vector<ObjectFolder*>& GetFolders() const { return m_folders; }
    // The folder whose tab is on, or none.
    ObjectFolder* GetOpenFolder() const;
    GadFolderGroup* GetFolderGroup() const { return m_group; }
    ObjectCatalogEntry* GetCurrent() const { return m_current; }
    ObjectPreview* GetPreview() const { return m_preview; }
    bool IsPreviewAdded() const { return m_previewAdded; }
    float GetClock() const { return m_clock; }
    float GetSelectionTime() const { return m_selectionTime; }
    unsigned GetOkHandle() const { return m_ok; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    // The folder of a category: the one with that text, else a new one
    // while there are fewer than kMaxCategoryTabs, else the shared one.
    ObjectFolder* FolderFor(const std::string& category);
    ObjectFolder* NewFolder(const std::string& category);
    void Select(ObjectCatalogEntry* entry);
    void ShowLoadedPreview();

    ObjectPanel& m_panel;
    GadFolderGroup* m_group = nullptr;
    std::vector<ObjectFolder*> m_folders;
    ObjectFolder* m_shared = nullptr;
    int m_categoryTabs = 0;
    ObjectCatalogEntry* m_current = nullptr;
    ObjectPreview* m_preview = nullptr;
    float m_clock = 0.0f;
    float m_selectionTime = 0.0f;
    bool m_previewAdded = false;
    bool m_loadTried = false;
    bool m_constructing = true;
    unsigned m_ok = 0;
    unsigned m_cancel = 0;
};
