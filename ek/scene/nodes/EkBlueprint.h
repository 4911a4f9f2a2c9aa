#pragma once
#include "ek/scene/file/EkLoadableEntity.h"

class EkAnim;
class EkFog;
class EkLight;
class EkMesh;
class EkName;
class EkNamedSrtNode;
class EkNull;
class EkRoom;
class EkWorld;

// A template node (exactly one of mesh, null, light, fog) kept out of the
// rooms and cloned into them by MakeInstance. Made by the template's own
// class (EkNull::MakeBlueprint, ...); the template's destructor deletes it.
class EkBlueprint : public EkLoadableEntity {
public:
    EkBlueprint* next;
    EkBlueprint* prev;
    EkWorld* world;
    EkMesh* mesh;
    EkNull* null;
    EkLight* light;
    EkFog* fog;
    // The template, whatever its kind, as a named node.
    EkNamedSrtNode* node;

    // Deletes the template, which deletes this blueprint.
    void Delete();
    EkBlueprint* GetFirst();
    EkBlueprint* GetNext() { return next; }
    EkMesh* GetMesh() { return mesh; }
    EkNull* GetNull() { return null; }
    EkLight* GetLight() { return light; }
    EkFog* GetFog() { return fog; }
    EkNamedSrtNode* GetNode() { return node; }
    EkName* GetName();
    EkAnim* GetAnim();
    // The template node takes the animation and owns it.
    void SetAnim(EkAnim* anim);
    // A new instance of the template in room; with recursive, the child
    // blueprints of the template become children of the instance.
    EkNamedSrtNode* MakeInstance(EkRoom* room, bool recursive);

protected:
    friend class EkLight;
    friend class EkFog;
    friend class EkMesh;
    friend class EkNull;
    friend class EkWorld;

    EkBlueprint(EkMesh* m, EkWorld* w);
    EkBlueprint(EkNull* n, EkWorld* w);
    EkBlueprint(EkFog* f, EkWorld* w);
    EkBlueprint(EkLight* l, EkWorld* w);
    virtual ~EkBlueprint();
    EkBlueprint(const EkBlueprint&) = delete;
    EkBlueprint& operator=(const EkBlueprint&) = delete;

private:
    void Link(EkWorld* w);
};
