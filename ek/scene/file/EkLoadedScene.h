#pragma once
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/file/EkLoadedEntity.h"

class EkBlueprint;
class EkFog;
class EkLight;
class EkMaterial;
class EkMesh;
class EkNull;
class EkObject;
class EkRoom;
class EkSrtNode;
class EkWorld;

// Index of what one scene file loaded, by name, by name and prefix, or by
// the file's reference numbers. It owns only its records: deleting it
// leaves the loaded things in the world. Lists are newest first.
class EkLoadedScene {
public:
    EkLoadedScene* next;
    EkLoadedScene* prev;
    EkWorld* world;
    EkLoadedEntity* meshes;
    EkLoadedEntity* objects;
    EkLoadedEntity* materials;
    EkLoadedEntity* rooms;
    EkLoadedEntity* nulls;
    EkLoadedEntity* lights;
    EkLoadedEntity* fogs;
    EkLoadedEntity* blueprints;
    char* fileName;

    EkLoadedScene(EkWorld* w, const char* file);
    ~EkLoadedScene();
    EkLoadedScene(const EkLoadedScene&) = delete;
    EkLoadedScene& operator=(const EkLoadedScene&) = delete;

    EkMesh* GetNextMesh(EkMesh* prev);
    EkObject* GetNextObject(EkObject* prev);
    EkMaterial* GetNextMaterial(EkMaterial* prev);
    EkRoom* GetNextRoom(EkRoom* prev);
    EkNull* GetNextNull(EkNull* prev);
    EkFog* GetNextFog(EkFog* prev);
    EkLight* GetNextLight(EkLight* prev);
    EkBlueprint* GetNextBlueprint(EkBlueprint* prev);

    EkMesh* GetMeshByName(const char* name);
    EkObject* GetObjectByName(const char* name);
    EkMaterial* GetMaterialByName(const char* name);
    EkRoom* GetRoomByName(const char* name);
    EkNull* GetNullByName(const char* name);
    EkFog* GetFogByName(const char* name);
    EkLight* GetLightByName(const char* name);
    EkBlueprint* GetBlueprintByName(const char* name);
    // A prefix must be given and must match.
    EkMesh* GetMeshByName(const char* name, const char* prefix);
    EkObject* GetObjectByName(const char* name, const char* prefix);
    EkMaterial* GetMaterialByName(const char* name, const char* prefix);
    EkRoom* GetRoomByName(const char* name, const char* prefix);
    EkNull* GetNullByName(const char* name, const char* prefix);
    EkFog* GetFogByName(const char* name, const char* prefix);
    EkLight* GetLightByName(const char* name, const char* prefix);
    EkBlueprint* GetBlueprintByName(const char* name, const char* prefix);
    EkMesh* GetMeshByReference(int reference);
    EkObject* GetObjectByReference(int reference);
    EkMaterial* GetMaterialByReference(int reference);
    EkRoom* GetRoomByReference(int reference);
    EkNull* GetNullByReference(int reference);
    EkFog* GetFogByReference(int reference);
    EkLight* GetLightByReference(int reference);
    EkBlueprint* GetBlueprintByReference(int reference);

    // Nulls, then objects, then lights, then meshes; fogs are not searched.
    EkNamedSrtNode* GetSrtNodeByName(const char* name);
    EkNamedSrtNode* GetSrtNodeByName(const char* name, const char* prefix);
    EkNamedSrtNode* GetSrtNodeByReference(int reference);

    // Merges equal materials of this scene into the first of them (the
    // others are deleted); every material of the scene loses its name.
    void OptimizeMaterials();

    // Reads an animation file into the blueprints of this scene; 1 on
    // success, 0 when the file cannot be read or is not a valid animation file.
    int LoadAnim(const char* file, bool* looping);
    // Gives this scene's blueprints the animations of an existing hierarchy.
    bool ShareAnim(EkSrtNode* node, bool recurse);

protected:
    EkLoadedEntity* GetEntityByName(EkLoadedEntity* first, const char* name);
    EkLoadedEntity* GetEntityByName(EkLoadedEntity* first, const char* name, const char* prefix);
    EkLoadedEntity* GetEntityByReference(EkLoadedEntity* first, int reference);

    // The thing of a record as its own class (T must be complete where it
    // is used).
    template <class T> static T* ThingOf(EkLoadedEntity* r) { return r ? static_cast<T*>(r->entity) : nullptr; }
    // The thing after prev in its index list; the first of head for null.
    template <class T> static T* NextThing(EkLoadedEntity* head, T* prev)
    {
        if (!prev)
            return ThingOf<T>(head);
        EkLoadableEntity* e = prev;
        return e->record ? ThingOf<T>(e->record->next) : nullptr;
    }

private:
    EkNamedSrtNode* NodeByName(const char* name, const char* prefix, bool withPrefix);
};
