#pragma once
#include "app/menus/HotArea.h"
#include "app/menus/ImageMapInput.h"
#include "app/menus/ImageMapVariant.h"

#include <memory>
#include <vector>

class GtScreen;
class GtTextureGroup;
class NfSampleBank;

// The areas of one picture screen, its textures (the variant's folder) and
// its sounds ("Sound\Frontend"), and the dispatch of input events to the
// areas.
class ImageMapScreen : public ImageMapInput {
public:
    // Seconds an unaccepted event stays queued.
    static constexpr float kEventLife = 0.4f;

    ImageMapScreen(NfMain* main, IMAGEMAP_VARIANT variant);
    ~ImageMapScreen() override;
    ImageMapScreen(const ImageMapScreen&) = delete;
    ImageMapScreen& operator=(const ImageMapScreen&) = delete;

    IMAGEMAP_VARIANT GetVariant() const { return m_variant; }
    static const char* TexturePath(IMAGEMAP_VARIANT variant);

    // The new area is owned by the screen and first in its list.
    HotArea* AddArea(int id, float x, float y, float w, float h, ImageMapPanel* listener);
    // Without mask data the area is an empty rectangle that never hits.
    HotArea* AddArea(int id, const unsigned char* mask, int maskValue, ImageMapPanel* listener);
    HotArea* FindArea(int id) const;
    // Newest first.
    const std::vector<std::unique_ptr<HotArea>>& GetAreas() const { return m_areas; }
    void DrawImages(GtScreen* screen) const;
    void ExpireEvents();
    void Dispatch(const InputEvent* event);
    // Posts cancel (left and right) to the area with that id.
    void CancelArea(int id);
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }

    GtTextureGroup* GetTextureGroup() const { return m_textures.get(); }
    NfSampleBank* GetSampleBank() const { return m_samples; }

private:
    void DispatchPointer(const InputEvent* event);
    void DispatchKeys(const InputEvent* event);

    IMAGEMAP_VARIANT m_variant;
    std::vector<std::unique_ptr<HotArea>> m_areas;
    std::unique_ptr<GtTextureGroup> m_textures;
    NfSampleBank* m_samples = nullptr;
    bool m_enabled = true;
};
