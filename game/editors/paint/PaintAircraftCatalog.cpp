/*
 * Builds and walks the list of aircraft that can be painted. Build finds the catalogue files,
 * ReadEntry turns each into a PaintAircraft, and ListCamouflages adds the scheme folders found
 * under the texture root that TextureRoot cut from the file's texture path. The remaining methods
 * move two kinds of index: m_current for the aircraft, and each aircraft's own camouflage index,
 * which is kept while another aircraft is current. Both lists may be empty, so the moves check
 * their bounds first.
 */
#include "editors/paint/PaintAircraftCatalog.h"

#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFileInfo.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/mission/files/VoChunkReader.h"
#include "voengine/mission/files/VoObjectFile.h"

#include <algorithm>

std::string PaintAircraftCatalog::TextureRoot(const std::string& texu)
{
    // For "A\B\C\D" last is 5 and cut is 3, which leaves "A\B". "A\B" has no second backslash and
    // gives an empty string. The tests for 0 also keep last - 1 from wrapping round.
    const size_t last = texu.rfind('\\');
    if (last == std::string::npos || last == 0)
        return std::string();
    const size_t cut = texu.rfind('\\', last - 1);
    if (cut == std::string::npos || cut == 0)
        return std::string();
    return texu.substr(0, cut);
}

bool PaintAircraftCatalog::ReadEntry(VoChunkContainer& file, const std::string& fileName, PaintAircraft* out)
{
    // Aircraft are catalogued as models (units the house editor places),
    // older files as objects.
    if (file.GetID() != VoChunk::MakeID("OBJE") && file.GetID() != VoChunk::MakeID("MODL"))
        return false;
    VoChunk* texu = file.GetChunkByID(VoChunk::MakeID("TEXU"));
    VoChunk* mesh = file.GetChunkByID(VoChunk::MakeID("MESH"));
    VoChunk* ekff = file.GetChunkByID(VoChunk::MakeID("EKFF"));
    if (!texu || !mesh || !ekff)
        return false;
    // Filled apart from *out, which is written only once every check has passed; a refused file
    // leaves the caller's entry alone.
    PaintAircraft a;
    a.file = fileName;
    a.scene = VoChunkReader::Text(ekff);
    a.blueprint = VoChunkReader::Text(mesh);
    a.textureRoot = TextureRoot(VoChunkReader::Text(texu));
    if (!NfTransferName::IsSafe(a.scene.c_str()) || a.blueprint.empty())
        return false;
    // A root that cannot be cut or leaves the data root gives no schemes.
    if (!a.textureRoot.empty() && !NfTransferName::IsSafe(a.textureRoot.c_str()))
        a.textureRoot.clear();
    if (VoChunk* name = file.GetChunkByID(VoChunk::MakeID("NAME")))
        a.name = VoChunkReader::Text(name);
    // An absent and an empty "NAME" are treated alike: "Spitfire.object" becomes "Spitfire". A
    // file name without a dot is taken whole, since substr accepts npos as its length.
    if (a.name.empty())
        a.name = fileName.substr(0, fileName.rfind('.'));
    if (VoChunk* naty = file.GetChunkByID(VoChunk::MakeID("NATY")))
        a.nationality = VoChunkReader::Text(naty);
    *out = std::move(a);
    return true;
}

std::vector<PaintCamouflage> PaintAircraftCatalog::ListCamouflages(const std::string& textureRoot)
{
    std::vector<PaintCamouflage> found;
    if (textureRoot.empty())
        return found;
    KpFileInfo info(EkGetPackageList());
    const std::string pattern = textureRoot + "\\*.*";
    for (info.FindFirst(pattern.c_str()); info.IsValid(); info.FindNext()) {
        const std::string folder = info.GetFilename();
        // The test for a leading dot also drops the "." and ".." entries of a directory listing.
        if (!info.IsSubDir() || folder.empty() || folder[0] == '.' || pl::EqualNoCase(folder.c_str(), kTexturesFolder))
            continue;
        // The path is checked as a whole, and the folder must be a single component, so that a
        // scheme lies directly under the root.
        const std::string path = textureRoot + "\\" + folder;
        if (!NfTransferName::IsSafe(path.c_str()) || folder.find('\\') != std::string::npos ||
            folder.find('/') != std::string::npos)
            continue;
        found.push_back({folder, path + "\\"});
    }
    // Newest first, as they are linked.
    std::reverse(found.begin(), found.end());
    return found;
}

bool PaintAircraftCatalog::Build()
{
    const std::string pattern = std::string(kFolder) + "\\*.object";
    std::vector<std::string> files;
    KpFileInfo info(EkGetPackageList());
    for (info.FindFirst(pattern.c_str()); info.IsValid(); info.FindNext())
        if (!info.IsSubDir())
            files.emplace_back(info.GetFilename());
    // Checked before the old list is cleared, so a search that finds nothing leaves the earlier
    // aircraft and the current index in place.
    if (files.empty())
        return false;
    m_aircraft.clear();
    m_current = 0;
    for (const std::string& name : files) {
        VoChunkContainer file;
        PaintAircraft a;
        // A file that cannot be read or is refused is skipped without ending the build. The result
        // is still true, so callers must allow for a Count() of 0.
        if (!file.Read((std::string(kFolder) + "\\" + name).c_str()) || !ReadEntry(file, name, &a))
            continue;
        a.camouflages = ListCamouflages(a.textureRoot);
        // Inserting at the front reverses the search order: files a, b, c are listed as c, b, a.
        m_aircraft.insert(m_aircraft.begin(), std::move(a));
    }
    return true;
}

const PaintAircraft* PaintAircraftCatalog::Get(int index) const
{
    return index >= 0 && index < Count() ? &m_aircraft[size_t(index)] : nullptr;
}

bool PaintAircraftCatalog::NextAircraft()
{
    if (m_current + 1 >= Count())
        return false;
    ++m_current;
    return true;
}

bool PaintAircraftCatalog::PreviousAircraft()
{
    if (m_current <= 0)
        return false;
    --m_current;
    return true;
}

bool PaintAircraftCatalog::SelectAircraft(const std::string& name)
{
    // Names are compared exactly, case included, and the first of several equal names wins.
    for (int i = 0; i < Count(); ++i)
        if (m_aircraft[size_t(i)].name == name) {
            m_current = i;
            return true;
        }
    return false;
}

bool PaintAircraftCatalog::NextCamouflage()
{
    // True only for an empty list, where m_current is 0 and there is no entry to index.
    if (m_current >= Count())
        return false;
    PaintAircraft& a = m_aircraft[size_t(m_current)];
    if (a.camouflage + 1 >= int(a.camouflages.size()))
        return false;
    ++a.camouflage;
    return true;
}

bool PaintAircraftCatalog::PreviousCamouflage()
{
    if (m_current >= Count())
        return false;
    PaintAircraft& a = m_aircraft[size_t(m_current)];
    if (a.camouflage <= 0)
        return false;
    --a.camouflage;
    return true;
}

bool PaintAircraftCatalog::SelectCamouflage(const std::string& folder)
{
    if (m_current >= Count())
        return false;
    PaintAircraft& a = m_aircraft[size_t(m_current)];
    for (size_t i = 0; i < a.camouflages.size(); ++i)
        if (a.camouflages[i].folder == folder) {
            a.camouflage = int(i);
            return true;
        }
    return false;
}

void PaintAircraftCatalog::SetCurrent(int index)
{
    if (index >= 0 && index < Count())
        m_current = index;
}

void PaintAircraftCatalog::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_aircraft.erase(m_aircraft.begin() + index);
    // Keeps the same aircraft current where it can. With three aircraft and current 2, removing 0
    // or 2 leaves current 1: the same aircraft in the first case, the new last one in the second.
    // With current 1, removing 1 leaves the index alone, and the following aircraft moves into it.
    // The branches exclude each other, so the index never drops by two.
    if (m_current >= Count() && m_current > 0)
        --m_current;
    else if (index < m_current)
        --m_current;
}

// Goes to the front as in Build. m_current is not adjusted, so at 0 the new aircraft becomes the
// current one.
void PaintAircraftCatalog::Add(PaintAircraft aircraft) { m_aircraft.insert(m_aircraft.begin(), std::move(aircraft)); }
