// Every picture the content generators make is loaded and uploaded by both
// render drivers: a size, aspect or format one of them refuses fails here,
// not as a blank quad on the player's screen.
#include "drivers/DriverScenes.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFileInfo.h"
#include "kivpack/KpPackage.h"
#include "platform/d3d/D3d.h"
#include "platform/glide/Glide.h"
#include "platform/sys/Path.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

namespace {

struct GeneratedTexturesDriver {
    const char* module;
    const char* card;
};
const GeneratedTexturesDriver kDrivers[] = {{"gtglide", "3Dfx"}, {"gthal", "Vorlane Software Rasterizer"}};

// The generated data's packages, as the game mounts them (the last listed
// searched first).
constexpr const char* kPackages[] = {"demo.kp", "frontend.kp"};
// Folders of pictures that are no textures (the movies' frames are read by
// the player, the fonts by the font reader).
constexpr const char* kPictureExtensions[] = {".gti", ".tga"};

bool HasExtension(const std::string& name, const char* extension)
{
    const size_t n = std::strlen(extension);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

// Every picture file below folder (disk and packages), as "folder\name.ext".
void CollectPictures(KpPackage* chain, const std::string& folder, std::vector<std::string>& out)
{
    std::vector<std::string> folders;
    KpFileInfo info(chain);
    const std::string pattern = folder.empty() ? std::string("*.*") : folder + "\\*.*";
    for (info.FindFirst(pattern.c_str()); info.IsValid(); info.FindNext()) {
        const std::string name = info.GetFilename();
        if (name == "." || name == "..")
            continue;
        const std::string path = folder.empty() ? name : folder + "\\" + name;
        if (info.IsSubDir()) {
            folders.push_back(path);
            continue;
        }
        for (const char* extension : kPictureExtensions)
            if (HasExtension(name, extension))
                out.push_back(path);
    }
    for (const std::string& f : folders)
        CollectPictures(chain, f, out);
}

class GeneratedTexturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pl::Window::SetHeadless(true);
        pl::glide::ResetBoards();
        pl::d3d::ResetAdapters();
        pl::SetDataRoot(VO_DATA_DIR);
        for (const char* package : kPackages)
            chain = new KpPackage(package, chain);
        EkSetPackageList(chain);
    }
    void TearDown() override
    {
        EkSetPackageList(nullptr);
        while (chain)
            chain = chain->Destroy();
        pl::SetDataRoot("");
        pl::Window::SetHeadless(false);
    }
    KpPackage* chain = nullptr;
};

TEST_F(GeneratedTexturesTest, EveryGeneratedPictureLoadsThroughBothDrivers)
{
    std::vector<std::string> pictures;
    CollectPictures(chain, "", pictures);
    // The HUD, the front end, the house and the stickers at least.
    ASSERT_GT(pictures.size(), 400u);
    for (const GeneratedTexturesDriver& driver : kDrivers) {
        SCOPED_TRACE(driver.module);
        pl::Window window;
        ASSERT_TRUE(window.Create("textures", 640, 480, false));
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, driver.module, driver.card), "");
        GtTextureBank bank;
        bank.AttachTo(host.device);
        int refused = 0;
        for (const std::string& path : pictures) {
            const size_t slash = path.rfind('\\');
            const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            const bool tga = HasExtension(name, ".tga");
            name.resize(name.size() - 4);
            GtTextureGroup group(&bank);
            group.AddSearchPath("%s", folder.c_str());
            GtTextureReference* ref = group.AddTexture(name.c_str(), false, tga);
            GtTexture* texture = GtTextureReference::GetTexture(ref);
            const bool uploaded = texture && texture->driverData;
            EXPECT_TRUE(uploaded) << path << (texture ? " was refused by the driver (" : " did not load (")
                                  << (texture ? texture->GetWidth(0) : 0) << " x "
                                  << (texture ? texture->GetHeight(0) : 0) << ", format "
                                  << (texture ? int(texture->GetFormat()) : -1) << ")";
            refused += uploaded ? 0 : 1;
        }
        EXPECT_EQ(refused, 0) << "of " << pictures.size();
        bank.Detach();
    }
}

} // namespace
