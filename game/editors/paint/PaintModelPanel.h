#pragma once
#include "app/menus/ImageMapPanel.h"
#include "editors/paint/PaintAircraftCatalog.h"
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/gui/screens/GuiModelPreview.h"
#include "voengine/gui/screens/GuiSticker.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class EkCamera;
class EkNamedSrtNode;
class EkRoom;
class EkWorld;
class GtFont;
class GtScreen;
class GtTextureGroup;
class ImageMapScreen;
class NfMain;
class PaintRoomEditor;

// The aircraft model view of the paint room: the chosen aircraft in the
// chosen paint scheme turning in a small scene of its own, the editor's
// three sticker slots projected onto its sticker places, a close-up of the
// current slot's place, and the choice of aircraft and scheme by key, by
// button and by list.
class PaintModelPanel : public ImageMapPanel {
public:
    enum AREA : int {
        AREA_VIEW = 1,
        AREA_MODEL = 2,
        AREA_CAMOUFLAGE = 3,
        AREA_NEXT_AIRCRAFT = 4,
        AREA_PREVIOUS_AIRCRAFT = 5,
        AREA_NEXT_CAMOUFLAGE = 6,
        AREA_PREVIOUS_CAMOUFLAGE = 7,
        AREA_VIEW_MODE = 14,
    };
    // The event the keys of the areas without a rectangle raise.
    static constexpr int kKeyEvent = 9;
    enum VIEW : int { VIEW_TURNTABLE = 0, VIEW_CLOSE_UP = 1 };
    static constexpr float kViewX = 186, kViewY = 335, kViewW = 260, kViewH = 114;
    static constexpr float kTilt = 0.3f;        // radians about the model's x axis
    static constexpr float kTurnRate = 1.0f;    // radians a second
    static constexpr float kCameraHeight = 0.1f;
    // Turn angles the fit looks at, in a whole turn.
    static constexpr int kFitSteps = 72;
    static constexpr float kCloseUpDistance = 0.1f;
    // The sticker size when the aircraft's type gives none.
    static constexpr float kNoSize = 0.0001f;

    // One sticker place of the models: the node, the slot it shows and how
    // the slot's picture (held upside down) is turned onto it.
    struct Place {
        const char* node;
        int slot;
        GuiSticker::Mirror mirror;
    };
    static constexpr int kPlaces = 6;
    static const Place kPlaceTable[kPlaces];

    // Lists the catalogue; with no aircraft the panel stays hidden.
    PaintModelPanel(NfMain* main, ImageMapScreen& screen, PaintRoomEditor& editor);
    ~PaintModelPanel() override;
    PaintModelPanel(const PaintModelPanel&) = delete;
    PaintModelPanel& operator=(const PaintModelPanel&) = delete;

    bool AreaEvent(int areaId, int event) override;
    void Update(float seconds);
    void Render(GtScreen* screen);

    bool IsShown() const { return m_shown; }
    // Each selection stops at the ends of its list and does nothing there.
    void NextAircraft();
    void PreviousAircraft();
    void NextCamouflage();
    void PreviousCamouflage();
    void SelectAircraft(const std::string& name);
    void SelectCamouflage(const std::string& folder);
    int GetViewMode() const { return m_view; }
    void SetViewMode(int mode) { m_view = mode; }

    PaintAircraftCatalog& GetCatalog() { return m_catalog; }
    const std::string& GetAircraftName() const { return m_name; }
    // The shown model (null without one).
    EkNamedSrtNode* GetModel() const { return m_model; }
    EkCamera* GetCamera() const { return m_camera.get(); }
    int GetPropellerCount() const;
    // The stickers projected onto the shown model, in place table order
    // (places the model lacks are left out).
    std::vector<const GuiSticker*> GetStickers() const;

    // The sticker edge of a slot for an aircraft whose scene file is
    // scene: its type's stat (top and bottom 6, tail 7), within
    // (0, GuiSticker::kMaxSize]; kNoSize without type or value.
    static float StickerSize(const std::string& scene, int slot);

private:
    // A scheme's model, loaded the first time it is shown.
    struct Model {
        std::unique_ptr<GtTextureGroup> textures;
        EkNamedSrtNode* node = nullptr;  // the world's
        std::vector<std::unique_ptr<GuiSticker>> stickers;
        bool tried = false;
    };
    // What the view keeps of an aircraft: its room and its schemes' models.
    struct Built {
        EkRoom* room = nullptr;  // the world's
        EkCoord3d half, centre;
        bool boxKnown = false;
        // How far the turntable's camera stands from the model's centre.
        float distance = 1.0f;
        std::map<std::string, std::unique_ptr<Model>> models;
    };

    void AddAreas();
    Model* BuildModel(const PaintAircraft& aircraft);
    void Project(const PaintAircraft& aircraft, Model& model);
    void ShowCurrentAircraft(int previousIndex);
    void ShowCurrentCamouflage();
    void PutInView(EkNamedSrtNode* node);
    void FindPropellers();
    void MoveCamera(float seconds);
    // The turntable camera's distance at which every vertex of model (in
    // its own frame, centred on centre) stays inside the view through a
    // whole turn at the tilt; the camera stands kCameraHeight above the
    // centre and looks at it.
    float FitDistance(EkNamedSrtNode* model, const EkCoord3d& centre) const;
    void OpenChoice(int area);
    Built& BuiltFor(const PaintAircraft& aircraft);

    NfMain* m_main;
    ImageMapScreen& m_screen;
    PaintRoomEditor& m_editor;
    PaintAircraftCatalog m_catalog;
    std::map<std::string, Built> m_built;  // by catalogue file
    std::unique_ptr<EkWorld> m_world;
    EkRoom* m_room = nullptr;  // the world's
    std::unique_ptr<EkCamera> m_camera;
    std::unique_ptr<GtFont> m_font;
    EkNamedSrtNode* m_model = nullptr;
    EkNamedSrtNode* m_propellers[GuiModelPreview::kMaxPropellers] = {};
    std::string m_name;
    int m_view = VIEW_TURNTABLE;
    bool m_shown = true;
    bool m_choosing = false;
};
