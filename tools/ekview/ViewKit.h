#pragma once
// Looking at a scene through a render driver: the device and its screen,
// the package chain of a data folder, a loaded scene with its textures,
// and a camera placed at a null or a position.
#include "ek/render/EkCamera.h"
#include "ek/scene/EkCoord3d.h"

#include <string>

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
    // 800 x 600, 1024 x 768, ...); the window is created here. card NULL
    // takes the driver's usual card. False with a message in Error().
    bool Open(const char* driver, int width, int height, bool headless, const char* card = nullptr);
    // Makes dataDir (absolute, or relative to the data root in force) the
    // data root and opens its packages ("*.kp"); the viewer gives the root
    // it found back when it goes.
    bool UseData(const char* dataDir);
    // Loads a scene file (path relative to the data root) into a new world.
    bool Load(const char* scene);

    // Places the camera at a null of the scene, looking along its z axis.
    bool PlaceAtNull(const char* name);
    // Places the camera at pos looking at target (room found from pos, or
    // the named room).
    bool PlaceAt(const EkCoord3d& pos, const EkCoord3d& target, const char* room = nullptr);
    // Places the camera at pos with yaw and pitch in radians.
    bool PlaceAt(const EkCoord3d& pos, float yaw, float pitch, const char* room = nullptr);
    // The room whose geometry's bounding box contains p most tightly.
    EkRoom* RoomOf(const EkCoord3d& p);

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

    EkCamera& Camera() { return camera; }
    EkWorld* World() { return world; }
    GtScreen* Screen() { return screen; }
    pl::Window* Window() { return window; }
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
    std::string error;
    std::string previousRoot;
    bool rootTaken = false;
    // The extras (owned by the world and its rooms).
    EkSpriteTemplate* spriteTemplate = nullptr;
    EkSprite* sprite = nullptr;
    EkProjector* projector = nullptr;

    MemoryTexture* MakeTexture(int size, bool alpha, unsigned (*texel)(float u, float v));

    void SetUpCamera();
};

} // namespace viewkit
