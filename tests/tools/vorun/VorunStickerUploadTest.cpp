// Two vorun processes in one dogfight over UDP on loopback: the joiner has
// a sticker of its own, painted in the paint room and chosen for its
// aircraft's top. Its upload reaches the host whole, and the host paints it
// on the joiner's aircraft: the host's texture list then holds the picture,
// 64 x 64, referenced by the aircraft that shows it.
#include "TwoProcessKit.h"
#include "voengine/gui/screens/StickerLetterKit.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kUploadHostSeconds = 90;
constexpr int kUploadJoinerSeconds = 45;
constexpr int kUploadPatienceMs = 60000;
constexpr int kUploadJoinTries = 5;
constexpr const char* kUploadedSticker = "letter_F";

// Two starts in the living room facing each other over its open floor.
const char kUploadLevelScript[] =
    "object LevelData\n{\n  event SetupLevelData\n  {\n"
    "    LoadUserLevel( \"dogfight\" );\n"
    "    AddStartPos( \"livingroom\", coord3d(5.0, -1.0, 1.3), coord3d(0.0, 0.0, 0.0) );\n"
    "    AddStartPos( \"livingroom\", coord3d(3.5, -0.5, 12.0), coord3d(0.0, 3.141593, 0.0) );\n"
    "  }\n}\n";

void MakeStickerPeerRoot(const TempFolder& root)
{
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(
        root,
        {twoprocess::GameModule("modes/Zovuravu.mode"), twoprocess::GameModule("types/AirCraft.type"),
         twoprocess::TestModule("modestandins.type")},
        kUploadLevelScript));
    ASSERT_TRUE(toolrun::MakeFolders(root.File("User/Save/Stickers")));
}

const std::vector<std::string> kUploadCommon = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                                "--step", "20", "set playertype AcHurricane", "set mission LevelData"};

// The row of the host's texture list that names the sticker: its size and
// how many references hold it (the list writes colour codes around its
// values).
struct TextureRow {
    bool found = false;
    int width = 0, height = 0, references = 0;
};

TextureRow RowOf(const std::string& log, const std::string& name)
{
    TextureRow row;
    // Between the values: blanks and the colour codes 2 and 7.
    const std::string gap = "[\\s\\x02\\x07]*";
    const std::regex pattern(name + gap + "(\\d+)" + gap + "x" + gap + "(\\d+)" + gap + "\\d+" + gap + "Kb" + gap +
                             "(\\d+)");
    std::smatch m;
    if (std::regex_search(log, m, pattern)) {
        row.found = true;
        row.width = std::stoi(m[1]);
        row.height = std::stoi(m[2]);
        row.references = std::stoi(m[3]);
    }
    return row;
}

} // namespace

TEST(VorunStickerUpload, AJoinersStickerReachesTheHostWholeAndShowsOnItsAircraftThere)
{
    TempFolder scratch, hostRoot, joinerRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && joinerRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(MakeStickerPeerRoot(hostRoot));
    ASSERT_NO_FATAL_FAILURE(MakeStickerPeerRoot(joinerRoot));
    const std::string stickerFile = joinerRoot.File(std::string("User/Save/Stickers/") + kUploadedSticker + ".tga");
    ASSERT_TRUE(stickerletter::WriteLetterFile(stickerFile));

    twoprocess::Host host(
        hostRoot, scratch, kUploadHostSeconds,
        twoprocess::Joined(kUploadCommon, {"set playername Hoster", "set network true",
                                           // The joiner takes the second start, over the
                                           // open floor, the host the first.
                                           "when \"Player 2 activate\" srand 1",
                                           "when \"Joiner joins the fight\" srand 3",
                                           "when \"Joiner joins the fight\" input press Enter",
                                           // While the joiner's aircraft still flies (it may
                                           // fall and be made anew without its stickers).
                                           "when \"Upload request accepted\" after 1000 list_textures",
                                           "when \"Upload request accepted\" after 2500 quit", "server",
                                           "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kUploadPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    twoprocess::JoinerRun how{joinerRoot, port, kUploadJoinerSeconds, kUploadPatienceMs, kUploadJoinTries};
    how.log = "joiner.log";
    const twoprocess::Joining joiner = twoprocess::JoinUntilTaken(
        how, twoprocess::Joined(kUploadCommon, {"set playername Joiner",
                                                std::string("set playersticker1 ") + kUploadedSticker,
                                                "when \"INFO: Get snapshot\" after 1000 input press Enter",
                                                "when \"Joiner joins the fight\" throttle 80",
                                                "when \"Successfully uploaded\" after 4000 quit", "join 127.0.0.1"}));
    const std::string& joinerLog = joiner.log;
    EXPECT_EQ(joiner.run.status, 0) << joiner.run.err << joinerLog;
    const std::string hostLog = host.WaitForLog("== Shutdown ==", kUploadPatienceMs);
    host.Stop();

    const std::string path = std::string("user\\save\\stickers\\") + kUploadedSticker + ".tga";
    EXPECT_NE(joinerLog.find("File transfer: Successfully uploaded " + path + "!"), std::string::npos) << joinerLog;
    EXPECT_EQ(joinerLog.find("Data error"), std::string::npos) << joinerLog;
    EXPECT_NE(hostLog.find("Upload request accepted: " + path), std::string::npos) << hostLog;
    // Whole, byte for byte, in the host's uploads.
    const std::string uploaded =
        toolrun::ReadAll(hostRoot.File(std::string("cache/upload/user/save/stickers/") + kUploadedSticker + ".tga"));
    EXPECT_EQ(uploaded, toolrun::ReadAll(stickerFile));
    // The host painted it: its bank holds the picture, which nothing of the
    // host's own refers to but the joiner's aircraft.
    const TextureRow row = RowOf(hostLog, kUploadedSticker);
    ASSERT_TRUE(row.found) << hostLog;
    EXPECT_EQ(row.width, stickerletter::kPictureSize);
    EXPECT_EQ(row.height, stickerletter::kPictureSize);
    EXPECT_GE(row.references, 1);
}
