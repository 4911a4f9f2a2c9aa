#pragma once

class EkWorld;
class GtTextureGroup;
class ObjectCatalogEntry;

// The type groups of the catalogue, as a file's "TYPE" chunk names them.
enum class ObjectType { kFurniture = 0, kAccessory = 1, kToy = 2 };
constexpr int kObjectTypeCount = 3;

// The entries of one type group with what loading them needs: the group's
// texture group (owned) and the catalogue's preview world (borrowed).
class ObjectTypeGroup {
public:
    // Either may be null: entries then cannot load (a catalogue scanned
    // only to be listed).
    ObjectTypeGroup(GtTextureGroup* textures, EkWorld* previewWorld);
    ~ObjectTypeGroup();
    ObjectTypeGroup(const ObjectTypeGroup&) = delete;
    ObjectTypeGroup& operator=(const ObjectTypeGroup&) = delete;

    // The newest entry first.
    ObjectCatalogEntry* GetEntries() const { return m_first; }
    GtTextureGroup* GetTextures() const { return m_textures; }
    EkWorld* GetPreviewWorld() const { return m_world; }
    ObjectCatalogEntry* GetLastChosen() const { return m_lastChosen; }
    void SetLastChosen(ObjectCatalogEntry* entry) { m_lastChosen = entry; }
    int Count() const;

private:
    friend class ObjectCatalogEntry;

    ObjectCatalogEntry* m_first = nullptr;
    ObjectCatalogEntry* m_lastChosen = nullptr;
    GtTextureGroup* m_textures;
    EkWorld* m_world;
};
