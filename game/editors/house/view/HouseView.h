#pragma once
#include "editors/house/interactive/InteractiveObjectSet.h"
#include "editors/house/objects/HouseObjectIds.h"
#include "editors/house/view/HouseCameraRig.h"
#include "editors/house/view/HouseFloorMap.h"
#include "editors/house/view/HouseWorldFile.h"

#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EkCamera;
class EkLight;
class EkProjector;
class LevelObject;
class LevelObjectList;
class ObjectCatalog;
class ObjectCatalogEntry;
struct EkAxisRot;
class EkRoom;
class EkSrtNode;
class EkWorld;
class GtFont;
class GtScreen;
class GtTextureReference;
class HouseViewHost;
class NfMain;
struct InputEvent;

// The house editor's 3D view of the loaded house world: fixed cameras of
// the rooms, turned, tilted and zoomed by its buttons, or a free camera that
// flies through the house; the room's label; the world's interactive
// objects, clicked to toggle or set up; and the floor map shown instead.
class HouseView : public ImageMapPanel {
public:
    // Hot areas.
    enum AREA {
        kMap = 0,
        kFloorUp = 1,
        kFloorDown = 2,
        kView = 6,
        kFreeCamera = 7,
        kRotateLeft = 8,
        kRotateRight = 9,
        kZoom = 10,
        kTilt = 11,
        kLoadLevel = 12,
        kSaveLevel = 13,
        kNewLevel = 14,
    };
    static constexpr const char* kFirstWorld = "Game\\Worlds\\Dogfights\\df_1.world";
    static constexpr const char* kTextures = "Graphics\\Frontend\\HouseEditor";
    static constexpr const char* kMapTextures = "Graphics\\Frontend\\HouseEditor\\Maps";
    // The view's window on the 640 x 480 screen.
    static constexpr float kWindowLeft = 35.0f, kWindowTop = 35.0f;
    static constexpr float kWindowRight = 555.0f, kWindowBottom = 345.0f;
    static constexpr float kCentreX = 295.0f, kCentreY = 190.0f;
    // Pick rays reach this far.
    static constexpr float kPickLength = 100.0f;
    // The backdrop is drawn with this depth range, the house with kFar.
    static constexpr float kBackdropNear = 0.25f, kBackdropFar = 10000.0f, kFar = 500.0f;
    // Texture units a second that the clouds scroll.
    static constexpr float kCloudSpeed = 0.05f;
    // Mouse-look: radians per count.
    static constexpr float kLookRate = 0.004f;
    // Key repeat after a key press, seconds.
    static constexpr float kKeyRepeatDelay = 0.3f;
    static constexpr int kDoorwayText = 717;
    static constexpr int kNoCameraText = 216;
    // The map's static noise covers the screen above the buttons.
    static constexpr float kNoiseWidth = 640.0f, kNoiseHeight = 384.0f;

    // Object editing: mouse counts to moves (times a tenth of the distance
    // to the object), turns and tilts.
    static constexpr float kMoveRate = 0.02f;
    static constexpr float kYawRate = 0.005f;
    static constexpr float kTiltRate = 0.02f;
    // A frame's move of the object at most (about a room's width): the
    // mouse's move grows with the distance and has no bound of its own.
    static constexpr float kMaxObjectMove = 30.0f;
    // Steps of one sweep at most (a flat object takes steps of its smallest
    // half extent, down to 0.005).
    static constexpr int kMaxSweepSteps = 600;
    static constexpr float kMinExtent = 0.005f;
    static constexpr float kExtentGrowth = 0.007f;
    static constexpr float kSweepProbe = 8.0f, kSweepDropProbe = 25.0f;
    // A drop: gravity's pull and the move it makes, per second; past this
    // squared speed the object fell out of the house.
    static constexpr float kFallPull = 3.0f, kFallMove = 8.0f, kFallLimitSq = 45.0f;
    // Gravity shorter than this (squared) is none: the object settles at once.
    static constexpr float kNoGravitySq = 0.001f;
    static constexpr float kMarkerRange = 30.0f;
    static constexpr int kHelpFree = 715, kHelpRoom = 716;
    // The help box stands on the panel from its corner to the level
    // buttons' art, clear of them; its text keeps a margin inside it.
    static constexpr float kHelpBoxX = 180.0f, kHelpBoxY = 390.0f, kHelpBoxRight = 449.0f;
    static constexpr float kHelpMarginX = 4.0f, kHelpMarginY = 3.0f;

    // The help text's rows as the box shows them in the font: the whole
    // text when it fits, otherwise each of its hints (parted by two blanks)
    // on a row of its own, a hint too long for a row broken further.
    static std::vector<std::string> HelpRows(GtFont* font, const std::string& text);

    // Builds the areas and the camera and loads the first world.
    HouseView(NfMain* main, HouseViewHost* host, const char* firstWorld = kFirstWorld);
    ~HouseView() override;
    HouseView(const HouseView&) = delete;
    HouseView& operator=(const HouseView&) = delete;

    // Replaces everything of the old world; false (with one line written)
    // when the file or its scene cannot be read, leaving an empty world
    // without camera.
    bool LoadWorld(const char* path, bool ownLoadingScreen);
    // A room has its "%s_aim" and "%s_cam" nulls.
    bool IsViewable(EkRoom* room) const;
    bool SwitchRoom(EkRoom* room);

    void ToggleFreeCamera();
    void RotateStep(bool left);
    void ToggleZoom();
    void ToggleTilt();
    void MoveCamera(const EkCoord3d& delta);
    void UpdateCamera(float seconds);

    // The world ray under the pointer; false without camera or outside the
    // view.
    bool GetPickRay(EkCoord3d* start, EkCoord3d* end) const;
    // The tooltip for the pointer, empty for none.
    std::string HoverText();

    // The level being edited (set when it is saved or loaded; a world load
    // forgets it) and the states of the world's interactive objects it
    // stores; false without a level or when it cannot be read.
    void SetLevelPath(const std::string& path) { m_levelPath = path; }
    const std::string& GetLevelPath() const { return m_levelPath; }
    // The house world last loaded (also when it failed).
    const std::string& GetWorldPath() const { return m_worldPath; }
    bool LoadInteractiveStates();

    // Floor map.
    void ToggleMap();
    bool SelectFloor(int floor);
    void MapClick();
    void DrawMap(GtScreen* screen);

    void DisableButtons();
    void EnableButtons();

    // Object editing.
    LevelObject* PickUp(LevelObject* object);
    LevelObject* AddObject(ObjectCatalogEntry* entry);
    void AddStartMarker(const ObjectCatalog& catalog);
    bool Rotate(const EkAxisRot& angles);
    bool MoveSelected(const EkCoord3d& move, bool falling);
    // The frame's feedback and move of the selected object.
    void UpdateEditing();
    LevelObjectList& GetObjects() { return *m_objects; }
    LevelObject* GetSelected() const { return m_selected; }
    bool IsPlacementValid() const { return m_valid; }
    bool IsFalling() const { return m_falling; }
    float GetYawTarget() const { return m_yawTarget; }
    const EkCoord3d& GetMoveAccumulator() const { return m_move; }
    const EkCoord3d& GetDropVelocity() const { return m_dropVelocity; }
    EkProjector* GetMarker() const { return m_marker; }
    // The placed object whose node has that id, or none.
    LevelObject* FindObject(uint32_t id) const;

    void Update(float seconds);
    void Input(InputEvent* event);
    // The panel: its buttons' images.
    void Render(GtScreen* screen);
    // The 3D view and the room label, drawn before the editor's background.
    void RenderView(GtScreen* screen);
    bool AreaEvent(int areaId, int event) override;

    EkWorld* GetWorld() const { return m_world.get(); }
    EkCamera* GetCamera() const { return m_camera.get(); }
    EkRoom* GetRoom() const;
    const std::string& GetLabel() const { return m_label; }
    float GetLabelSlide() const { return m_labelSlide; }
    bool IsFreeCamera() const { return m_freeCamera; }
    bool IsMouseLook() const { return m_mouseLook; }
    HouseCameraRig& GetRig() { return m_rig; }
    HouseFloorMap& GetMap() { return m_map; }
    const HouseWorldFile& GetWorldFile() const { return m_file; }
    InteractiveObjectSet& GetInteractive() { return *m_interactive; }
    ImageMapScreen& GetScreen() { return m_screen; }
    HouseObjectIds& GetIds() { return m_ids; }
    EkLight* GetLamp() const { return m_lamp; }
    EkSrtNode* GetBackdrop() const { return m_backdrop; }
    const EkCoord3d& GetAimPoint() const { return m_aim; }
    const EkCoord3d& GetCameraPoint() const { return m_cameraPoint; }
    const EkCoord3d& GetStartPoint() const { return m_start; }
    // The settings window the last click asked for.
    InteractiveObject::Config GetLastConfig() const { return m_lastConfig; }
    uint32_t GetLastConfigId() const { return m_lastConfigId; }
    // The object id the last click found.
    uint32_t GetLastClickId() const { return m_lastClickId; }
    float GetKeyRepeatDelay() const { return m_keyRepeatDelay; }

private:
    void Reset();
    void CreateAreas();
    void SetupCamera();
    void FreeWorld();
    bool LoadMap();
    bool LoadScene(const char* scene, bool ownLoadingScreen);
    void LoadBackdrop();
    void SetRoomLabel(EkRoom* room);
    void PlaceAtStart();
    void ApplyAngles();
    void ScrollClouds(float seconds);
    void ViewClick();
    void ViewRightClick();
    void SetAreasEnabled(int first, int last, bool on);
    bool CheatActive(int id) const;
    void CreateMarker();
    void EditingKey(int code);
    void EditingMouseX(int dx);
    void EditingMouseY(int dy);
    void Deselect(bool deleteIt);
    void UpdateFalling(float seconds);
    void UpdateMarker();
    void DrawHelpBox(GtScreen* screen);
    void Duplicate();

    NfMain* m_main;
    HouseViewHost* m_host;
    ImageMapScreen m_screen;
    std::unique_ptr<GtFont> m_font;
    float m_keyRepeatDelay = 0.0f;
    float m_keyPressTime = 0.0f;

    HouseCameraRig m_rig;
    bool m_freeCamera = false;
    bool m_mouseLook = false;
    EkCoord3d m_velocity;
    HouseCameraRig::Angles m_angles;
    EkCoord3d m_aim, m_cameraPoint, m_start;

    std::string m_worldPath;
    std::string m_levelPath;
    HouseWorldFile m_file;
    // Declared before the world: the lamp and the camera leave its rooms
    // before it goes.
    std::unique_ptr<EkWorld> m_world;
    std::unique_ptr<EkCamera> m_camera;
    EkLight* m_lamp = nullptr;
    EkSrtNode* m_backdrop = nullptr;
    float m_cloudScroll = 0.0f;
    std::string m_label;
    float m_labelSlide = 0.0f;

    HouseObjectIds m_ids;
    // Shared with the settings windows, which outlive neither it nor the
    // world's objects unknowingly.
    std::shared_ptr<InteractiveObjectSet> m_interactive = std::make_shared<InteractiveObjectSet>();
    InteractiveObject::Config m_lastConfig = InteractiveObject::Config::None;
    uint32_t m_lastConfigId = 0;
    uint32_t m_lastClickId = 0;
    HouseFloorMap m_map;

    // Placed objects live in the world's rooms: they go before it.
    std::unique_ptr<LevelObjectList> m_objects;
    LevelObject* m_selected = nullptr;
    bool m_valid = true;
    bool m_falling = false;
    EkCoord3d m_move;
    EkCoord3d m_dropVelocity;
    float m_yawTarget = 0.0f;
    EkProjector* m_marker = nullptr;
    GtTextureReference* m_markerTexture = nullptr;
};
