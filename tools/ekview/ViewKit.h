#pragma once
// Looking at a scene through a render driver: the device and its screen,
// the package chain of a data folder, a loaded scene with its textures,
// and a camera placed at a null or a position, framing a model, or
// following a tour of the rooms with the aircraft flying in them.
#include "Fleet.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/math/EkCoord3d.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class EkLoadedScene;
class EkProjector;
class EkRoom;
class EkRoot;
class EkSprite;
class EkSpriteTemplate;
class EkWorld;
class GtDevice;
class GtImage;
class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class KpPackage;

namespace pl {
class Window;
}

namespace viewkit {

class MemoryTexture;
class Tour;

// The data folder beside the program: the game's packages and files.
std::string DefaultDataDir();

class Viewer {
public:
    Viewer();
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Opens the driver module ("gtglide", "gthal") on the window with a
    // screen of width x height (a mode the driver offers: 640 x 480,
    // 800 x 600, 1024 x 768, ...); the window is created here, titled
    // `title`. card NULL takes the driver's usual card. False with a message
    // in Error(): without a display (unless headless) the window's reason.
    bool Open(const char* driver, int width, int height, bool headless, const char* card = nullptr,
              const char* title = "ekview");
    // Makes dataDir (absolute, or relative to the data root in force) the
    // data root and opens its packages ("*.kp"); the viewer gives the root
    // it found back when it goes.
    bool UseData(const char* dataDir);
    // Loads a scene file (path relative to the data root, with '\' or '/')
    // into a new world. Textures the scene names but the data lacks are
    // listed in MissingTextures().
    bool Load(const char* scene);
    const std::vector<std::string>& MissingTextures() const { return missingTextures; }

    // Writes the scene's rooms (size, portals), nulls, lights and
    // blueprints.
    void List(FILE* out);

    // Places the camera at a null of the scene, looking along its z axis.
    bool PlaceAtNull(const char* name);
    // Places the camera at pos looking at target (room found from pos, or
    // the named room).
    bool PlaceAt(const EkCoord3d& pos, const EkCoord3d& target, const char* room = nullptr);
    // Places the camera at pos with yaw and pitch in radians.
    bool PlaceAt(const EkCoord3d& pos, float yaw, float pitch, const char* room = nullptr);
    // The room whose geometry's bounding box contains p most tightly.
    EkRoom* RoomOf(const EkCoord3d& p);
    // True when a room of the world holds geometry (a house, not a model).
    bool HasRooms();

    // For scenes that are models rather than places: puts the scene's
    // blueprints into the world's own room ("thirdperson" alone when there
    // is one, as the game shows a model; else every top-level blueprint,
    // side by side) unless it holds objects already, and places the camera
    // in front of them, above and to the side, framing them whole. False
    // when there is nothing to show.
    bool FrameModel();
    // A light for scenes that have none (nothing baked, nothing to light
    // moving things): a white light above the camera's left shoulder and a
    // weak one from the other side. False when the scene has lights.
    bool AddDefaultLight();
    // Swings the scene's doors open (nulls placed as "IaDoor" scenery), by
    // the angle they are placed with, so that a flight passes through.
    int OpenDoors();

    // The tour: plans it (false when the world has no rooms), swings the
    // doors open and, with aircraft, launches the data's aircraft models
    // into its rooms; warnings tells of models that could not be loaded.
    // Then Follow(seconds) moves the camera and the aircraft to that moment
    // of the flight.
    bool StartTour(bool aircraft, std::vector<std::string>* warnings);
    void Follow(float seconds);
    // How long one round of the tour takes.
    float TourSeconds() const;
    const Tour* GetTour() const { return tour; }
    const Fleet& GetFleet() const { return fleet; }

    // Things a scene file cannot carry, to look at what the renderer does
    // with them: a decal projected onto the floor ahead of the camera, a
    // sprite hanging before it, and a lens flare on every light of the world
    // (lights without one get a star and flare chain of their own).
    void AddExtras();

    // Draws one frame and shows it.
    void Frame();
    // The last shown frame as an image (ARGB8888); false when the screen
    // cannot give it. With shrink > 1 every shrink x shrink block becomes
    // one pixel of their mean.
    bool Capture(GtImage& out, int shrink = 1);
    bool SaveTga(const char* path, int shrink = 1);
    // The frame as a ".gti" picture (ARGB8888).
    bool SaveGti(const char* path);

    EkCamera& Camera() { return camera; }
    EkWorld* World() { return world; }
    GtScreen* Screen() { return screen; }
    pl::Window* Window() { return window; }
    KpPackage* Packages() { return packages; }
    const std::string& Error() const { return error; }

private:
    pl::Window* window = nullptr;
    GtDevice* device = nullptr;
    GtScreen* screen = nullptr;
    GtTextureBank* bank = nullptr;
    GtTextureGroup* textures = nullptr;
    KpPackage* packages = nullptr;
    EkRoot* root = nullptr;
    EkWorld* world = nullptr;
    EkLoadedScene* scene = nullptr;
    EkCamera camera;
    Tour* tour = nullptr;
    float tourAt = 0.0f; // how far along the tour the camera is
    Fleet fleet;
    std::vector<std::string> missingTextures;
    std::string error;
    std::string previousRoot;
    bool rootTaken = false;
    // The extras (owned by the world and its rooms).
    EkSpriteTemplate* spriteTemplate = nullptr;
    EkSprite* sprite = nullptr;
    EkProjector* projector = nullptr;

    MemoryTexture* MakeTexture(int size, bool alpha, unsigned (*texel)(float u, float v));

    void SetUpCamera();
    // Runs load with the texture bank watched; the textures asked for but
    // not found join missingTextures.
    bool WatchTextures(const std::function<bool()>& load);
};

} // namespace viewkit
