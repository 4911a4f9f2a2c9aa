/*
 * Turns a catalogued object file into something the editor can show. Construction links the entry
 * into its group's list without touching the file. Load then has ReadFile check the chunks and
 * hand back a mesh name and a scene path, loads that scene into the group's preview world and
 * makes a node from the named blueprint. FreeNode drops the node and clears m_loaded, so the next
 * Load starts again from the file. The destructor still needs the group to unlink from, so entries
 * must go before their group does.
 */
#include "editors/house/objects/ObjectCatalogEntry.h"

#include "editors/house/objects/BrokenPieces.h"
#include "editors/house/objects/ObjectTypeGroup.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/mission/files/VoChunkReader.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kUnknownName = "Unknown name";
// The language's name of the category of a file without one.
constexpr int kDefaultCategoryText = 491;
// The search light's scene carries its light beam; the preview leaves it
// out.
constexpr const char* kSearchLightName = "Search Light";
// Scene loading flags of the catalogue's previews.
constexpr int kPreviewSceneFlags = 0x2000;

std::string DefaultCategory()
{
    NfMain* main = NfMain::Get();
    return NfZone::GetText(main ? &main->GetZone() : nullptr, kDefaultCategoryText);
}

} // namespace

ObjectCatalogEntry::ObjectCatalogEntry(ObjectTypeGroup* group, bool hidden, const char* path,
                                       const char* displayName, const char* category)
    : m_group(group), m_path(path ? path : ""), m_displayName(displayName ? displayName : kUnknownName),
      m_category(category ? category : DefaultCategory()), m_hidden(hidden)
{
    if (group) {
        // The new entry becomes the head, so entries made in the order A, B, C are listed C, B, A.
        m_next = group->m_first;
        if (m_next)
            m_next->m_prev = this;
        group->m_first = this;
    }
}

ObjectCatalogEntry::~ObjectCatalogEntry()
{
    FreeNode();
    Unlink();
}

void ObjectCatalogEntry::Unlink()
{
    if (m_group) {
        // The group must not keep a pointer to an entry that is going away; the picker compares
        // this pointer with the listed entries.
        if (m_group->m_lastChosen == this)
            m_group->m_lastChosen = nullptr;
        // An entry without a predecessor is the head, and then the group's m_first has to move on
        // instead of a neighbour's link.
        if (m_prev)
            m_prev->m_next = m_next;
        else if (m_group->m_first == this)
            m_group->m_first = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
    }
    m_group = nullptr;
    m_next = m_prev = nullptr;
}

void ObjectCatalogEntry::FreeNode()
{
    if (m_previewNode)
        m_previewNode->DeleteHierarchy();
    m_previewNode = nullptr;
    m_loaded = false;
}

std::string ObjectCatalogEntry::BaseName() const
{
    // The folder is cut first, so a dot in a folder name cannot be taken for the extension.
    // "Game\Objects\Static\HeYellow.object" gives "HeYellow.object", then "HeYellow"; only the
    // last dot counts, so "a.b.object" gives "a.b".
    const size_t slash = m_path.find_last_of("\\/");
    std::string base = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return base;
}

bool ObjectCatalogEntry::IsNamed(const char* name) const
{
    return name && pl::EqualNoCase(BaseName().c_str(), name);
}

bool ObjectCatalogEntry::IsModel()
{
    // The answer comes from the file's ID, so it needs a read. When the file cannot be read at
    // all, m_isModel keeps its earlier value, false at first.
    if (!m_loaded)
        Load();
    return m_isModel;
}

bool ObjectCatalogEntry::ReadFile(std::string* meshName, std::string* scenePath)
{
    VoChunkContainer file;
    if (!file.Read(m_path.c_str()))
        return false;
    const int id = file.GetID();
    if (id != VoChunk::MakeID("OBJE") && id != VoChunk::MakeID("MODL"))
        return false;
    // Set before the remaining checks, so the kind is known even when the file is refused further
    // on.
    m_isModel = id == VoChunk::MakeID("MODL");
    VoChunk* texu = file.GetChunkByID(VoChunk::MakeID("TEXU"));
    VoChunk* mesh = file.GetChunkByID(VoChunk::MakeID("MESH"));
    VoChunk* ekff = file.GetChunkByID(VoChunk::MakeID("EKFF"));
    if (texu) {
        // A search path from a file the player may have been given: only a
        // data folder, never a way out of the data.
        const std::string textures = VoChunkReader::Text(texu);
        if (!NfTransferName::IsSafeFolder(textures.c_str()))
            return false;
        // The folder text goes in as an argument of "%s", so a percent sign in it is not taken as
        // a format.
        m_group->GetTextures()->AddSearchPath("%s", textures.c_str());
    }
    if (VoChunk* grav = file.GetChunkByID(VoChunk::MakeID("GRAV"))) {
        VoChunkReader in(grav);
        float v[3] = {};
        for (float& f : v)
            in.ReadFloat(&f);
        // Gravity is optional. A chunk that is too short or holds an infinity or NaN is passed
        // over, and the entry keeps the gravity it had.
        if (in.Ok() && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2])) {
            m_gravity = EkCoord3d(v[0], v[1], v[2]);
            m_hasGravity = true;
        }
    }
    // Both the mesh name and the scene path are required; without either one there is nothing to
    // load.
    if (!mesh || !ekff)
        return false;
    *meshName = VoChunkReader::Text(mesh);
    *scenePath = VoChunkReader::Text(ekff);
    return NfTransferName::IsSafe(scenePath->c_str());
}

bool ObjectCatalogEntry::Load()
{
    if (m_loaded)
        return true;
    if (m_path.empty() || !m_group || !m_group->GetTextures() || !m_group->GetPreviewWorld())
        return false;
    std::string meshName, scenePath;
    if (!ReadFile(&meshName, &scenePath))
        return false;
    EkWorld* world = m_group->GetPreviewWorld();
    std::unique_ptr<EkLoadedScene> scene(
        world->LoadSceneEkf(scenePath.c_str(), m_group->GetTextures(), kPreviewSceneFlags, nullptr));
    if (!scene)
        return false;
    m_blueprint = scene->GetBlueprintByName(meshName.c_str());
    if (!m_blueprint)
        return false;
    if (m_previewNode)
        m_previewNode->DeleteHierarchy();
    m_previewNode = m_blueprint->MakeInstance(world, true);
    if (m_previewNode) {
        // Pruning comes before CalcBox, so the pieces it removes do not count in the box.
        brokenpieces::Prune(m_previewNode, pl::EqualNoCase(m_displayName.c_str(), kSearchLightName));
        m_previewNode->Unhide(true);
        // Turn and position are cleared before the box is measured, so that its centre and half
        // size are relative to the object's own origin.
        m_previewNode->localRot = EkMatrixRot();
        m_previewNode->SetMatrixRotation();
        m_previewNode->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
        m_previewNode->NotifyChange();
        m_previewNode->CalcBox(m_boxHalfSize, m_boxCentre, true);
    }
    // Set only at the end, so each earlier failure leaves the entry open to another try. It is
    // also set when no node could be made, so callers must check GetPreviewNode as well as
    // IsLoaded.
    m_loaded = true;
    return true;
}
