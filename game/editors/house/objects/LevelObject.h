#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkPosition.h"

#include <memory>
#include <string>

class EkNamedSrtNode;
class EkRoom;
class LevelModel;
class LevelObjectList;
class ObjectCatalogEntry;
class VoChunk;
struct VoLevelObjectRecord;

// A catalogue object placed in a room of the house being edited: scenery
// here, units, pickups and markers in LevelModel. Constructing one links it
// at the head of its list; destroying it unlinks it and deletes its node.
class LevelObject {
public:
    // The object ids the editor gives the nodes of placed objects start
    // here, so that a ray or box query can tell them from the world's own
    // ids (interactive objects use ids below it).
    static constexpr unsigned kPlacedIdBase = 0x40000000u;

    LevelObject(LevelObjectList& list, ObjectCatalogEntry* entry);
    virtual ~LevelObject();
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;

    // The object as a unit, or null for scenery.
    virtual LevelModel* AsModel() { return nullptr; }
    // A new chunk holding the object's level record (OBJE; MODL for a
    // unit), owned by the caller; null without a node or an entry.
    virtual std::unique_ptr<VoChunk> WriteChunk();
    // The record's sum for the level checksum; 0 without node or entry.
    virtual int32_t Checksum();
    // Opens the unit settings window for a unit; nothing for scenery.
    virtual void OpenSettings() {}
    // The tooltip over the object (the cheat flag is not used); valid until
    // the next call.
    virtual const char* InfoText(bool cheat);

    // Makes the node in room from the entry's blueprint (loading the entry
    // when needed), without the pieces of its broken state, with this
    // object's id. Null when there is no entry, room or blueprint.
    EkNamedSrtNode* CreateNode(EkRoom* room);
    // The node's position plus the entry's box centre turned by its rotation;
    // (0, 0, 0) without a node.
    EkCoord3d GetCentre() const;
    // Remembers the node's world placement (and room) for RestorePlacement.
    void SavePlacement();
    // Puts the node back where SavePlacement left it and clears its tint;
    // false without node or saved placement.
    bool RestorePlacement();

    // The fields of the object's OBJE record (position, angles, room and
    // catalogue path); false without node or entry.
    bool GetRecord(VoLevelObjectRecord* record);

    LevelObject* GetNext() const { return m_next; }
    LevelObject* GetPrev() const { return m_prev; }
    LevelObjectList& GetList() const { return m_list; }
    ObjectCatalogEntry* GetEntry() const { return m_entry; }
    EkNamedSrtNode* GetNode() const { return m_node; }
    unsigned GetObjectId() const { return m_id; }
    bool HasSavedPlacement() const { return m_saved != 0; }
    const EkPosition& GetSavedPosition() const { return m_savedPosition; }
    const EkMatrixRot& GetSavedRotation() const { return m_savedRotation; }

protected:
    std::string m_infoText;

private:
    LevelObject* m_next = nullptr;
    LevelObject* m_prev = nullptr;
    LevelObjectList& m_list;
    ObjectCatalogEntry* m_entry;
    EkNamedSrtNode* m_node = nullptr;
    unsigned m_id;
    EkPosition m_savedPosition;
    EkMatrixRot m_savedRotation;
    unsigned char m_saved = 0;
};
