/*
 * Keeps the view and the level file in step as levels are loaded, saved or started anew. The
 * constructor lends m_file callbacks into the view, so a full LoadLevel runs through m_file back
 * into m_view.LoadWorld and then WorldChanged. After a world switch WorldChanged must run, or
 * m_file would go on with the former world's pointer.
 */
#include "editors/house/level/HouseLevelSession.h"

#include "editors/house/view/HouseView.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "voengine/mission/files/VoLevelScript.h"

namespace {
constexpr int kCheatPickups = 0;
constexpr const char* kStartMarker = "HeYellow";
} // namespace

HouseLevelSession::HouseLevelSession(HouseView& view, ObjectCatalog& catalog, std::function<bool(int)> cheatActive)
    : m_view(view), m_catalog(catalog), m_cheatActive(std::move(cheatActive)), m_file(view.GetObjects(), catalog)
{
    // The callbacks capture this, so the session has to stay at its address while m_file may call
    // them.
    m_file.loadWorld = [this](const std::string& path) {
        // The level's own loading screen is already up.
        if (!m_view.LoadWorld(path.c_str(), false))
            return false;
        WorldChanged();
        return true;
    };
    m_file.interactiveStates = [this] { return m_view.GetInteractive().States(); };
    m_file.applyInteractiveStates = [this](const std::vector<VoInteractiveRecord>& records) {
        m_view.GetInteractive().ApplyStates(records);
    };
    WorldChanged();
}

void HouseLevelSession::WorldChanged() { m_file.SetWorld(m_view.GetWorld(), m_view.GetWorldPath()); }

std::string HouseLevelSession::LevelName(const std::string& typed)
{
    std::string name = typed;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    // "my level" becomes "my_level" and passes; "a-b" gives an empty string.
    return VoLevelScript::IsLevelName(name) ? name : std::string();
}

bool HouseLevelSession::LoadLevel(const std::string& path, bool full)
{
    const bool loaded = m_file.LoadLevelFile(path.c_str(), full);
    m_view.SetLevelPath(path);
    return loaded;
}

bool HouseLevelSession::SaveLevel(const std::string& path)
{
    // Read anew at each save, so switching the cheat takes effect with the next one.
    m_file.cheatPlacePickups = IsCheatActive(kCheatPickups);
    if (!m_file.SaveLevelFile(path.c_str()))
        return false;
    m_view.SetLevelPath(path);
    return true;
}

bool HouseLevelSession::NewLevel(const std::string& worldPath)
{
    const bool loaded = m_view.LoadWorld(worldPath.c_str(), true);
    // Runs after a failed load too, so m_file follows whatever world the view is left with.
    WorldChanged();
    m_file.ForgetLevelPath();
    return loaded;
}

bool HouseLevelSession::HasStartMarker() const
{
    for (LevelObject* o = m_view.GetObjects().GetFirst(); o; o = o->GetNext())
        if (o->GetEntry() && o->GetEntry()->IsNamed(kStartMarker))
            return true;
    return false;
}

void HouseLevelSession::AddStartMarker() { m_view.AddStartMarker(m_catalog); }

const std::string& HouseLevelSession::GetLevelPath() const { return m_file.GetLevelPath(); }
