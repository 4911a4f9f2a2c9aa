/*
 * Converts a level, held as a house path, placed objects and interactive objects, to a chunk file
 * and back. Save creates the folder, has Build fill a container and writes its image; Build stores
 * the Checksum of the same lists it then writes out. Read replaces the contents with what a
 * container holds and counts the records it cannot use. The static helpers work on paths alone.
 */
#include "voengine/mission/files/VoUserLevel.h"

#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/session/NfTransferName.h"

#include <cstring>
#include <memory>

int32_t VoUserLevel::Checksum() const
{
    int32_t s = volevel::kChecksumStart;
    // Build writes the same two kinds, so a new kind of Placed needs a branch in both loops.
    for (const Placed& p : objects) {
        if (p.kind == Placed::kObject)
            s = volevel::Add(s, volevel::ObjectSum(p.record));
        else if (p.kind == Placed::kModel)
            s = volevel::Add(s, volevel::ModelSum(p.record));
    }
    s = volevel::Add(s, volevel::Mul(volevel::kPerObject, int32_t(objects.size())));
    s = volevel::Add(s, volevel::Mul(volevel::kPerInteractive, int32_t(interactives.size())));
    for (const VoInteractiveRecord& r : interactives)
        s = volevel::Add(s, volevel::InteractiveSum(r));
    return volevel::Finish(s);
}

void VoUserLevel::Build(VoChunkContainer& file) const
{
    file.SetID(volevel::LevelFileId());
    // The stored text includes its closing zero, hence size + 1. Read stops at that zero or,
    // lacking one, takes the whole chunk.
    file.AddChunk(house.c_str(), int(house.size() + 1), volevel::HouseId());
    auto gccs = std::make_unique<VoChunk>();
    gccs->SetID(volevel::ChecksumId());
    gccs->AddInt(Checksum());
    // The release hands the chunk over to the container, which owns it from here.
    file.AddChunk(gccs.release());
    for (const Placed& p : objects) {
        if (p.kind == Placed::kObject)
            file.AddChunk(volevel::WriteObject(p.record).release());
        else if (p.kind == Placed::kModel)
            file.AddChunk(volevel::WriteModel(p.record).release());
    }
    for (const VoInteractiveRecord& r : interactives)
        file.AddChunk(volevel::WriteInteractive(r).release());
}

bool VoUserLevel::Save(const std::string& path) const
{
    const size_t slash = path.find_last_of("\\/");
    // A bare file name has no folder to create.
    if (slash != std::string::npos && !pl::MakeDirs(path.substr(0, slash).c_str()))
        return false;
    VoChunkContainer file;
    Build(file);
    const unsigned char* image = file.GetBuffer();
    return volevel::WriteStaged(path, image, size_t(file.GetTotal()) + 8);
}

int VoUserLevel::Read(VoChunkContainer& file)
{
    int skipped = 0;
    house.clear();
    objects.clear();
    interactives.clear();
    if (VoChunk* hous = file.GetChunkByID(volevel::HouseId())) {
        const unsigned char* data = hous->GetData();
        const unsigned n = hous->GetSize();
        const void* end = data ? std::memchr(data, 0, n) : nullptr;
        if (data && end)
            house.assign(reinterpret_cast<const char*>(data), size_t(static_cast<const unsigned char*>(end) - data));
        else if (data)
            house.assign(reinterpret_cast<const char*>(data), n);
    }
    // Objects are gathered before models, so a saved list of a model followed by an object is read
    // back as object, then model.
    for (VoChunk* c = file.GetChunkByID(volevel::ObjectId()); c; c = file.GetChunkByID(volevel::ObjectId(), c)) {
        Placed p;
        p.kind = Placed::kObject;
        if (volevel::ReadObject(c, &p.record))
            objects.push_back(std::move(p));
        else
            ++skipped;
    }
    for (VoChunk* c = file.GetChunkByID(volevel::ModelId()); c; c = file.GetChunkByID(volevel::ModelId(), c)) {
        Placed p;
        p.kind = Placed::kModel;
        if (volevel::ReadModel(c, &p.record))
            objects.push_back(std::move(p));
        else
            ++skipped;
    }
    for (VoChunk* c = file.GetChunkByID(volevel::InteractiveId()); c;
         c = file.GetChunkByID(volevel::InteractiveId(), c)) {
        VoInteractiveRecord r;
        if (volevel::ReadInteractive(c, &r))
            interactives.push_back(std::move(r));
        else
            ++skipped;
    }
    return skipped;
}

bool VoUserLevel::IsHousePath(const std::string& path)
{
    const size_t n = std::strlen(kWorldFolder);
    // At least one character must follow the folder and its separator; the length test also makes
    // path[n] valid below.
    if (path.size() <= n + 1 || !NfTransferName::IsSafe(path.c_str()))
        return false;
    // Without this test a longer folder name that merely begins like kWorldFolder would pass.
    if (path[n] != '\\' && path[n] != '/')
        return false;
    std::string folder = path.substr(0, n);
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    return pl::EqualNoCase(folder.c_str(), kWorldFolder);
}

std::string VoUserLevel::PathOf(const std::string& name, const char* extension)
{
    return std::string(kFolder) + "\\" + name + (extension ? extension : "");
}

// Cuts the folder off first, so that a dot in it is not taken for the extension. Only the last dot
// counts: "a.b.vos" gives "a.b", and ".vos" gives an empty name.
std::string VoUserLevel::BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return base;
}
