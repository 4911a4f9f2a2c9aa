/*
 * Turns a typed name into a sticker path, writes the canvas there and lists the files already
 * present. Save runs in a fixed order: convert blanks, check the name, look for an existing file,
 * write a temporary one, link it in. Its result tells the caller how far that got.
 */
#include "editors/paint/StickerFiles.h"

#include <cstdio>
#include <system_error>
#include <filesystem>

#include "editors/paint/PaintCanvas.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpFileInfo.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/VoStickerName.h"

bool StickerFiles::AcceptsChar(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
}

// "my star" becomes "my_star", so typing either one leads to the same file.
std::string StickerFiles::SavedName(const std::string& typed)
{
    std::string name = typed;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

std::string StickerFiles::PathOf(const std::string& name) { return std::string(kFolder) + "\\" + name + ".tga"; }

bool StickerFiles::Exists(const std::string& path)
{
    KpFile file(path.c_str(), EkGetPackageList(), KPFILE_NOCACHE);
    return file.IsValid();
}

StickerFiles::SAVE StickerFiles::Save(PaintCanvas& canvas, const std::string& typed)
{
    if (typed.empty())
        return SAVE::NoName;
    const std::string name = SavedName(typed);
    // Checked after the blanks are converted and before the name becomes part of a path.
    if (!VoStickerName::IsValid(name.c_str()))
        return SAVE::BadName;
    const std::string path = PathOf(name);
    // An early answer that spares the write; the link below decides for good.
    if (Exists(path))
        return SAVE::Exists;

    // A new data root has no sticker folder yet: the first save makes it,
    // as the first saved level or pilot makes theirs.
    std::string staged;
    pl::MakeDirs(kFolder);
    FILE* held = pl::CreateTempBeside(path.c_str(), &staged);
    if (!held) {
        pl::Log("StickerFiles: cannot write in %s", kFolder);
        return SAVE::Failed;
    }
    // Closed at once because canvas.Save takes a path, not a stream.
    std::fclose(held);
    if (!canvas.Save(staged.c_str())) {
        pl::RemoveFile(staged.c_str());
        return SAVE::Failed;
    }
    std::error_code error;
    std::filesystem::create_hard_link(pl::ResolvePath(staged.c_str()), pl::ResolvePath(path.c_str()), error);
    // After a successful link the data lives on under the sticker's name, so the staged name goes
    // in both cases.
    pl::RemoveFile(staged.c_str());
    if (error) {
        if (pl::FileExists(path.c_str()))
            return SAVE::Exists;
        pl::Log("StickerFiles: cannot save %s: %s", path.c_str(), error.message().c_str());
        return SAVE::Failed;
    }
    canvas.SetFileName(path.c_str());
    return SAVE::Saved;
}

std::vector<std::string> StickerFiles::List()
{
    std::vector<std::string> names;
    KpFileInfo info(EkGetPackageList());
    for (info.FindFirst(kPattern); info.IsValid(); info.FindNext())
        if (!info.IsSubDir())
            names.emplace_back(info.GetFilename());
    return names;
}
