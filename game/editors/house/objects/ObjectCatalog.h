#pragma once
#include "editors/house/objects/ObjectTypeGroup.h"

#include <memory>
#include <string>
#include <vector>

class EkWorld;
class GtTextureBank;
class ObjectCatalogEntry;

// Everything the house editor can place: the ".object" files of the
// catalogue folders, scanned into three type groups. Scanning reads each
// file's catalogue chunks only; an entry loads its scene when first used.
class ObjectCatalog {
public:
    // The folders, in the order they are added (each new one is scanned
    // first).
    static constexpr const char* kStaticFolder = "Game\\Objects\\Static";
    static constexpr const char* kDynamicFolder = "Game\\Objects\\Dynamic";
    static constexpr const char* kUnitFolder = "Game\\Objects\\Units";
    static constexpr const char* kAircraftFolder = "Game\\Objects\\Aircrafts";

    // bank and previewWorld may be null: the entries are listed but do not
    // load.
    ObjectCatalog(GtTextureBank* bank, EkWorld* previewWorld);
    ~ObjectCatalog();
    ObjectCatalog(const ObjectCatalog&) = delete;
    ObjectCatalog& operator=(const ObjectCatalog&) = delete;

    // The four catalogue folders.
    void AddStandardFolders();
    // A folder (backslashes) scanned before those added earlier.
    void AddFolder(const std::string& folder);
    // Lists "*.object" of every folder (disk, then packages) and catalogues
    // each readable file with a "TYPE" chunk. Returns the number catalogued.
    int Scan();

    ObjectTypeGroup& Group(ObjectType type) { return *m_groups[int(type)]; }
    ObjectCatalogEntry* GetEntries(ObjectType type) const { return m_groups[int(type)]->GetEntries(); }
    // The first entry of furniture, accessory, toy named "HeYellow".
    ObjectCatalogEntry* FindStartMarker() const;
    // The entry listed with this path: among furniture, accessory and toy in
    // that order, compared with case or ignoring it.
    ObjectCatalogEntry* FindByPath(const std::string& path, bool ignoreCase) const;
    int Count() const;

    // The group a "TYPE" text names: "accessory", "toy", anything else
    // furniture (case-sensitive).
    static ObjectType TypeOf(const std::string& text);

private:
    void ScanFolder(const std::string& folder, int* count);

    std::unique_ptr<ObjectTypeGroup> m_groups[kObjectTypeCount];
    std::vector<std::string> m_folders; // newest first
};
