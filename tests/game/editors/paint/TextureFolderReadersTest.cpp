// The aircraft files name their texture folder with a closing separator
// ("Graphics\Models\<type>\Textures\"): every reader of such a folder takes
// it as it takes one without, and refuses the same unsafe ones.
#include "PaintTestKit.h"

#include "editors/paint/PaintAircraftCatalog.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtImage.h"
#include "platform/ScratchDir.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/mission/files/VoObjectFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds the folder text as an aircraft file would carry it, and whether both IsSafeFolder and
// VoObjectFile are expected to accept it.
struct FolderCase {
    const char* texu;
    bool safe;
    const char* paintRoot;  // the paint room's scheme folder root
};

// The non-empty roots equal the text cut twice at its last backslash.
// "Graphics\Models\AcHurricane\Textures\" first loses the closing separator, then "\Textures";
// without that separator the second cut takes "\AcHurricane" as well. Forward slashes do not count
// as a cut, so that row expects an empty root.
const FolderCase kFolderCases[] = {
    {"Graphics\\Models\\AcHurricane\\Textures\\", true, "Graphics\\Models\\AcHurricane"},
    {"Graphics/Models/AcHurricane/Textures/", true, ""},
    {"Graphics\\Models\\AcHurricane\\Textures", true, "Graphics\\Models"},
    {"Textures\\", true, ""},
    {"Textures\\\\", false, "Textures"},
    {"\\", false, ""},
    {"..\\Textures\\", false, ""},
    {"\\Graphics\\Textures\\", false, ""},
    {"c:\\Textures\\", false, ""},
};

// Fills the caller's container and returns the same one, so it must outlive the use of the result.
// Each text is stored with its terminating zero, hence size() + 1.
VoChunkContainer& ObjectWith(VoChunkContainer& file, const char* container, const std::string& texu)
{
    file.SetID(VoChunk::MakeID(container));
    const std::string texts[][2] = {{"TEXU", texu}, {"MESH", "thirdperson"}, {"EKFF", "Graphics\\Models\\m.ekf"},
                                    {"NAME", "Model"}};
    for (const auto& t : texts)
        file.AddChunk(t[1].c_str(), int(t[1].size() + 1), VoChunk::MakeID(t[0].c_str()));
    return file;
}

TEST(TextureFolderReaders, TakeAClosingSeparator)
{
    for (const FolderCase& c : kFolderCases) {
        EXPECT_EQ(NfTransferName::IsSafeFolder(c.texu), c.safe) << c.texu;
        VoChunkContainer object;
        VoObjectFile read;
        EXPECT_EQ(read.Read(ObjectWith(object, "OBJE", c.texu)) == VoObjectFile::kOk, c.safe) << c.texu;
        VoChunkContainer model;
        PaintAircraft aircraft;
        // An unsafe folder does not cost the aircraft its entry: ReadEntry must succeed for every
        // row, and only textureRoot tells them apart.
        ASSERT_TRUE(PaintAircraftCatalog::ReadEntry(ObjectWith(model, "MODL", c.texu), "m.object", &aircraft))
            << c.texu << ": no schemes, but the aircraft";
        EXPECT_EQ(aircraft.textureRoot, c.paintRoot) << c.texu;
    }
    // The transfer of files keeps refusing a name that ends in a folder.
    EXPECT_FALSE(NfTransferName::IsSafe("Graphics\\Models\\AcHurricane\\Textures\\"));
}

TEST(TextureFolderReaders, TexturesAreFoundInAFolderNamedWithOrWithoutItsSeparator)
{
    ScratchDir dir;
    // Writing an empty file first creates the folders; Save then replaces it with a real image.
    ASSERT_TRUE(ScratchDir::Write("Models/T/Skin/tex.gti", ""));
    GtImage image;
    ASSERT_TRUE(image.Create(8, 8, GT_FMT_ARGB8888));
    ASSERT_TRUE(image.Save(ScratchDir::Full("Models/T/Skin/tex.gti").c_str()));
    painttest::CanvasRig rig;
    for (const char* folder : {"Models\\T\\Skin\\", "Models\\T\\Skin", "Models/T/Skin/"}) {
        // A new group for each spelling, so that the search path of an earlier one cannot find the
        // texture.
        GtTextureGroup group(&rig.bank);
        // AddSearchPath takes a printf format, so the folder is passed as an argument and not as
        // the format itself.
        group.AddSearchPath("%s", folder);
        GtTextureReference* ref = group.AddTexture("tex", false, false);
        EXPECT_NE(GtTextureReference::GetTexture(ref), nullptr) << folder;
    }
}

} // namespace
