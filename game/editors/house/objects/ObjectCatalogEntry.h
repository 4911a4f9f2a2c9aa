#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <string>

class EkBlueprint;
class EkNamedSrtNode;
class ObjectTypeGroup;

// One catalogued ".object" file: what the house editor can place. The file
// is read only for the catalogue at first; its scene is loaded, and a
// preview node made, the first time the entry is needed.
class ObjectCatalogEntry {
public:
    // Linked at the head of the group (when one is given). Not loaded,
    // gravity (0, -1, 0); a missing name reads "Unknown name", a missing
    // category the language's default category.
    ObjectCatalogEntry(ObjectTypeGroup* group, bool hidden, const char* path, const char* displayName,
                       const char* category);
    virtual ~ObjectCatalogEntry();
    ObjectCatalogEntry(const ObjectCatalogEntry&) = delete;
    ObjectCatalogEntry& operator=(const ObjectCatalogEntry&) = delete;

    // Reads the file and loads its scene into the group's preview world;
    // true once a blueprint is found. A failed load is tried again at the
    // next call.
    virtual bool Load();
    // Deletes the preview node; the next Load reads the file again.
    virtual void FreeNode();

    // Loads when not loaded, then whether the file is a unit file (MODL).
    bool IsModel();
    // The file name without folder and extension equals name, ignoring case.
    bool IsNamed(const char* name) const;
    // The file name without folder and extension ("HeYellow").
    std::string BaseName() const;

    ObjectCatalogEntry* GetNext() const { return m_next; }
    ObjectCatalogEntry* GetPrev() const { return m_prev; }
    ObjectTypeGroup* GetGroup() const { return m_group; }
    // Folder "\" file name, as the catalogue lists it.
    const std::string& GetPath() const { return m_path; }
    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetCategory() const { return m_category; }
    bool IsHidden() const { return m_hidden; }
    bool IsLoaded() const { return m_loaded; }
    bool HasGravity() const { return m_hasGravity; }
    const EkCoord3d& GetGravity() const { return m_gravity; }
    EkBlueprint* GetBlueprint() const { return m_blueprint; }
    EkNamedSrtNode* GetPreviewNode() const { return m_previewNode; }
    const EkCoord3d& GetBoxCentre() const { return m_boxCentre; }
    const EkCoord3d& GetBoxHalfSize() const { return m_boxHalfSize; }
    // Whether the file was read as a unit file; unlike IsModel, never loads.
    bool WasModel() const { return m_isModel; }

private:
    friend class ObjectTypeGroup;

    void Unlink();
    bool ReadFile(std::string* meshName, std::string* scenePath);

    ObjectCatalogEntry* m_next = nullptr;
    ObjectCatalogEntry* m_prev = nullptr;
    ObjectTypeGroup* m_group = nullptr;
    std::string m_path;
    std::string m_displayName;
    std::string m_category;
    bool m_hidden = false;
    bool m_loaded = false;
    bool m_isModel = false;
    bool m_hasGravity = false;
    EkCoord3d m_gravity{0.0f, -1.0f, 0.0f};
    EkBlueprint* m_blueprint = nullptr;
    EkNamedSrtNode* m_previewNode = nullptr;
    EkCoord3d m_boxCentre{0.0f, 0.0f, 0.0f};
    EkCoord3d m_boxHalfSize{0.0f, 0.0f, 0.0f};
};
