/*
 * Fills the object type groups from the ".object" files of the registered folders and looks
 * entries up in them. Folders must be added before Scan, which reads each file's chunks and
 * creates an entry in the group its TYPE text selects. The lookups then walk the groups in order
 * and return the first match, so they find nothing before a scan.
 */
#include "editors/house/objects/ObjectCatalog.h"

#include "editors/house/objects/ObjectCatalogEntry.h"
#include "ek/render/device/GtTextureGroup.h"
#include "kivpack/KpFileInfo.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/mission/files/VoChunkReader.h"

namespace {
constexpr const char* kPattern = "*.object";
constexpr const char* kStartMarker = "HeYellow";
} // namespace

ObjectCatalog::ObjectCatalog(GtTextureBank* bank, EkWorld* previewWorld)
{
    for (auto& group : m_groups)
        group = std::make_unique<ObjectTypeGroup>(bank ? new GtTextureGroup(bank) : nullptr, previewWorld);
}

ObjectCatalog::~ObjectCatalog() = default;

void ObjectCatalog::AddStandardFolders()
{
    AddFolder(kStaticFolder);
    AddFolder(kDynamicFolder);
    AddFolder(kUnitFolder);
    AddFolder(kAircraftFolder);
}

void ObjectCatalog::AddFolder(const std::string& folder)
{
    // Put in front, so the folder added last is scanned first: after AddStandardFolders that is
    // kAircraftFolder, and kStaticFolder comes last.
    m_folders.insert(m_folders.begin(), folder);
}

ObjectType ObjectCatalog::TypeOf(const std::string& text)
{
    if (text == "accessory")
        return ObjectType::kAccessory;
    if (text == "toy")
        return ObjectType::kToy;
    // The comparison minds case, and unknown text falls back to furniture, so "Toy" ends up here
    // as well.
    return ObjectType::kFurniture;
}

int ObjectCatalog::Scan()
{
    // Nothing is cleared first; a repeated call creates entries for the same files again.
    int count = 0;
    for (const std::string& folder : m_folders)
        ScanFolder(folder, &count);
    return count;
}

void ObjectCatalog::ScanFolder(const std::string& folder, int* count)
{
    NfMain* main = NfMain::Get();
    KpFileInfo info(main ? main->GetPackageList() : nullptr);
    for (info.FindFirst((folder + "\\" + kPattern).c_str()); info.IsValid(); info.FindNext()) {
        if (info.IsSubDir())
            continue;
        const std::string path = folder + "\\" + info.GetFilename();
        VoChunkContainer file;
        if (!file.Read(path.c_str()))
            continue;
        VoChunk* type = file.GetChunkByID(VoChunk::MakeID("TYPE"));
        // TYPE is required, and a file without it is neither added nor counted. NAME and CATG may
        // be missing.
        if (!type)
            continue;
        VoChunk* name = file.GetChunkByID(VoChunk::MakeID("NAME"));
        VoChunk* category = file.GetChunkByID(VoChunk::MakeID("CATG"));
        // The texts are copied before the next read of the same chunk file.
        const std::string nameText = name ? name->ReadString() : "";
        const std::string categoryText = category ? category->ReadString() : "";
        const bool hidden = file.GetChunkByID(VoChunk::MakeID("HIDE")) != nullptr;
        // The pointer is not kept here; lookups reach entries through their group. Null is passed
        // for a missing chunk, which keeps it distinct from one with empty text.
        new ObjectCatalogEntry(m_groups[int(TypeOf(VoChunkReader::Text(type)))].get(), hidden, path.c_str(),
                               name ? nameText.c_str() : nullptr, category ? categoryText.c_str() : nullptr);
        ++*count;
    }
}

ObjectCatalogEntry* ObjectCatalog::FindStartMarker() const
{
    for (const auto& group : m_groups)
        for (ObjectCatalogEntry* e = group->GetEntries(); e; e = e->GetNext())
            if (e->IsNamed(kStartMarker))
                return e;
    return nullptr;
}

ObjectCatalogEntry* ObjectCatalog::FindByPath(const std::string& path, bool ignoreCase) const
{
    // The path must have the form ScanFolder built, folder and file name joined by a backslash, as
    // no separators are converted.
    for (const auto& group : m_groups)
        for (ObjectCatalogEntry* e = group->GetEntries(); e; e = e->GetNext())
            if (ignoreCase ? pl::EqualNoCase(e->GetPath().c_str(), path.c_str()) : e->GetPath() == path)
                return e;
    return nullptr;
}

int ObjectCatalog::Count() const
{
    // Added up from the groups at each call, whereas Scan returns just the entries that scan
    // created.
    int n = 0;
    for (const auto& group : m_groups)
        n += group->Count();
    return n;
}
