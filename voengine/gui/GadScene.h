#pragma once
#include "voengine/gui/VoWindow.h"

#include <memory>

class EkBlueprint;
class EkCamera;
class EkNamedSrtNode;
class EkRoom;
class EkWorld;
class GtTextureGroup;

// A framed window showing 3D models in a small scene of its own: a private
// world with one room, a camera looking at the last model added and a
// texture group for the models' textures. Never takes the focus.
class GadScene : public VoWindow {
public:
    GadScene(float x, float y, float w, float h, unsigned parentHandle, VoWindowCallback* callback);
    // Gives a lent node back, then the world with every model goes.
    ~GadScene() override;

    // A template of a scene file (name, or the file's first template)
    // instanced and shown; null when anything is missing.
    EkNamedSrtNode* AddObject(const char* file, const char* dir, const char* name);
    // A new instance of a template, shown.
    EkNamedSrtNode* AddObject(EkBlueprint* blueprint);
    // Shows a node of another scene, lent until the next call (null gives
    // the lent node back and shows nothing new).
    void AddObject(EkNamedSrtNode* node);

    void Render(GtScreen* screen) override;
    bool ReqActivate() override;

    EkRoom* GetRoom() const { return m_room; }
    EkCamera* GetCamera() const { return m_camera.get(); }
    EkNamedSrtNode* GetLentNode() const { return m_lent; }

private:
    void Aim(float x, float y, float z);

    // The destructor lets them go camera, world, textures.
    std::unique_ptr<EkWorld> m_world;
    EkRoom* m_room = nullptr; // the world's
    std::unique_ptr<EkCamera> m_camera;
    std::unique_ptr<GtTextureGroup> m_textures;
    EkNamedSrtNode* m_lent = nullptr;
    EkRoom* m_lentRoom = nullptr;
};
