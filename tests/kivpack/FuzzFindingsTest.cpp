// Packages the fuzz target found damaging, and damaged ones made by hand:
// each opens or stays empty with at most one log line, and every listing of
// an open one ends with each name once.
#include "FuzzFixtures.h"
#include "KivpackFixture.h"

#include "kivpack/KpFileInfo.h"

#include <set>

TEST(KivpackFuzz, FindingsStayFixed)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz")) {
        SCOPED_TRACE(path);
        LogCapture log;
        KpPackage* package = new KpPackage(path.c_str(), nullptr);
        EXPECT_LE(log.Lines().size(), 1u);
        EXPECT_EQ(package->IsOpen(), log.Lines().empty());
        const unsigned dirs = package->GetNoDirs();
        for (unsigned i = 0; i < dirs; ++i) {
            const std::string folder = package->GetDirectory(nullptr)[i].name;
            KpFileInfo info(package);
            std::set<std::string> seen;
            int steps = 0;
            for (info.FindFirst((folder.empty() ? std::string("*.*") : folder + "\\*.*").c_str());
                 info.IsValid() && steps < 10000; info.FindNext(), ++steps) {
                if (info.IsSubDir())
                    continue;
                EXPECT_TRUE(seen.insert(info.GetFilename()).second) << info.GetFilename() << " listed twice";
                const std::string name = (folder.empty() ? std::string() : folder + "\\") + info.GetFilename();
                KpFile file(name.c_str(), package, KPFILE_PACKAGES);
                ReadAll(file);
            }
            EXPECT_LT(steps, 10000) << "the listing of " << folder << " does not end";
        }
        package->Destroy();
    }
}
