#pragma once
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/gui/GadFolder.h"
#include "voengine/gui/screens/GuiModelPreview.h"

#include <memory>

class GadScene;
class GuiRatingRows;

// The aircraft choice screen's model page: the aircraft's model turning
// (on the game clock) and rocking, its propellers spinning, and its four
// ratings as rows of blocks.
class GuiPlaneInfo : public GadFolder, public NfTimeDependant {
public:
    // Radians per second of game time the model turns.
    static constexpr float kTurnSpeed = 2.0f;

    GuiPlaneInfo(GadFolderGroup* group, GadFolderButton* tab);
    ~GuiPlaneInfo() override;

    void Render(GtScreen* screen) override;
    void Refresh(int64_t elapsed) override;
    bool WindowEvent(VoWindowEvent* event) override;

    // Replaces the model with the "thirdperson" template of sceneFile and
    // rates the type named by the file; a missing model or type leaves the
    // view empty or the ratings as they were.
    void ShowAircraft(const char* sceneFile, const char* textureFolder);

    GadScene* GetView() const { return m_view; }
    const GuiModelPreview& GetPreview() const { return m_preview; }
    const GuiRatingRows& GetRatings() const { return *m_ratings; }

private:
    // A child of this window; a new aircraft replaces it.
    GadScene* m_view = nullptr;
    GuiModelPreview m_preview;
    std::unique_ptr<GuiRatingRows> m_ratings;
};
