#pragma once

class EkLoadableEntity;
class EkLoadedScene;
class EkName;
class EkNamedSrtNode;

// One thing of a loaded-scene index. The kinds (EkLoadedNull, EkLoadedRoom,
// ...) differ only in their constructors, which file the record under the
// scene's list of that kind.
class EkLoadedEntity {
public:
    EkLoadedEntity* prev;
    EkLoadedEntity** list;
    EkLoadableEntity* entity;
    EkName* name;
    int reference;
    EkLoadedEntity* next;
    // The thing as a scene node (nulls, objects, lights, meshes), so that
    // node lookups need not know every kind; null for the others.
    EkNamedSrtNode* node;

    // The thing moved to another object (the move idiom of AddToRoom): the
    // record follows it.
    void Rebind(EkLoadableEntity* thing, EkName* thingName, EkNamedSrtNode* thingNode);

protected:
    friend class EkLoadableEntity;
    friend class EkLoadedScene;

    EkLoadedEntity();
    virtual ~EkLoadedEntity();
    EkLoadedEntity(const EkLoadedEntity&) = delete;
    EkLoadedEntity& operator=(const EkLoadedEntity&) = delete;

    void Link(EkLoadedEntity** head);
    // What every kind's constructor does: replaces the thing's old record,
    // takes the thing, its name and reference, and joins the list at head.
    void Bind(EkLoadedEntity** head, EkLoadableEntity* thing, EkName* thingName, EkNamedSrtNode* thingNode,
              int ref);
};
