// Dependencies point down: a file includes only from folders below its own
// (platform <- kivpack <- ek <- voengine <- types, modes <- game <- tools,
// tests; the run-time modules are included by the tools and tests alone),
// and inside platform, voengine and game only from the folders below its own
// there. The whole tree is read and every include that runs upward or
// sideways is named, so a new one fails here before it becomes a circle.
#include "SourceTree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rank {
    const char* folder;
    int rank;
};

// The top folders, lowest first. Folders of one rank are strangers to each
// other, except the programs and the tests, which use each other's kits.
const Rank kTopRanks[] = {
    {"platform", 0}, {"kivpack", 1}, {"ek", 2},   {"voengine", 3}, {"drivers", 3},
    {"types", 4},    {"modes", 4},   {"game", 5}, {"tools", 6},    {"tests", 6},
};
constexpr int kProgramsRank = 6;

// The modules loaded at run time (render drivers, type plug-ins, mode
// modules): the programs reach them through their loaders, so only the
// tools and the tests include them.
const char* const kLoadedModules[] = {"drivers", "types", "modes"};

// The folders inside a top folder, by the same rule.
const Rank kPlatformRanks[] = {
    {"sys", 0},     {"audio", 1}, {"input", 1},  {"net", 1},   {"raster", 1}, {"text", 1},
    {"video", 1},   {"cdaudio", 2}, {"d3d", 2},  {"dialog", 2}, {"glide", 2}, {"movie", 2},
    {"cli", 3},
};
const Rank kVoengineRanks[] = {
    {"net", 0}, {"text", 0}, {"core", 1}, {"objects", 2}, {"gui", 3}, {"mission", 4}, {"assembly", 4},
};

struct Inner {
    const char* top;
    const Rank* ranks; // null: every folder inside is a stranger to the others
    size_t count;
};
// The game program: the application object and its menus, the editors
// built on them, and the front (the program's entry and the factory that
// knows every screen) above both.
const Rank kGameRanks[] = {
    {"app", 0}, {"editors", 1}, {"front", 2},
};

const Inner kInner[] = {
    {"platform", kPlatformRanks, std::size(kPlatformRanks)},
    {"game", kGameRanks, std::size(kGameRanks)},
    {"voengine", kVoengineRanks, std::size(kVoengineRanks)},
    {"types", nullptr, 0},   // each plug-in stands alone
    {"modes", nullptr, 0},   // each mode module stands alone
    {"drivers", nullptr, 0}, // each render driver stands alone
};

std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        parts.push_back(part);
    return parts;
}

const Rank* Find(const Rank* ranks, size_t count, const std::string& folder)
{
    for (size_t i = 0; i < count; ++i)
        if (folder == ranks[i].folder)
            return &ranks[i];
    return nullptr;
}

const Inner* InnerOf(const std::string& top)
{
    for (const Inner& inner : kInner)
        if (top == inner.top)
            return &inner;
    return nullptr;
}

// Whether a file (a path below the source root, '/'-separated) may include
// the other. Folders no table names are not judged.
bool MayInclude(const std::string& from, const std::string& to)
{
    const std::vector<std::string> a = Parts(from), b = Parts(to);
    if (a.size() < 2 || b.size() < 2)
        return true;
    if (a[0] != b[0]) {
        const Rank* ra = Find(kTopRanks, std::size(kTopRanks), a[0]);
        const Rank* rb = Find(kTopRanks, std::size(kTopRanks), b[0]);
        if (!ra || !rb)
            return true;
        const bool loaded = std::any_of(std::begin(kLoadedModules), std::end(kLoadedModules),
                                        [&](const char* folder) { return b[0] == folder; });
        if (loaded && ra->rank != kProgramsRank)
            return false;
        return rb->rank < ra->rank || (ra->rank == kProgramsRank && rb->rank == kProgramsRank);
    }
    // Files beside the subfolders belong to the whole folder.
    if (a.size() < 3 || b.size() < 3 || a[1] == b[1])
        return true;
    const Inner* inner = InnerOf(a[0]);
    if (!inner)
        return true;
    if (!inner->ranks)
        return false;
    const Rank* ra = Find(inner->ranks, inner->count, a[1]);
    const Rank* rb = Find(inner->ranks, inner->count, b[1]);
    return !ra || !rb || rb->rank < ra->rank;
}

// Every source file below the root's ranked top folders.
std::vector<std::string> SourceFiles(const fs::path& root)
{
    std::vector<std::string> tops;
    for (const Rank& top : kTopRanks)
        tops.push_back(top.folder);
    return sourcetree::SourceFilesBelow(root, tops);
}

// One include line: its name, and whether it is angled (searched only
// through the include folders, never beside the including file).
struct Include {
    std::string name;
    bool angled;
};

// Resolves includes as the compiler would find them through any of the
// project's include folders: beside the including file (quoted only), below
// the root, or else the one file whose path ends with the include's text.
// Includes that name no file of the tree (the system's and the libraries'
// headers, generated headers, ambiguous bare names) are not judged.
class IncludeResolver {
public:
    explicit IncludeResolver(const std::vector<std::string>& files) : m_files(files.begin(), files.end())
    {
        for (const std::string& file : files) {
            const std::vector<std::string> parts = Parts(file);
            std::string tail;
            for (size_t i = parts.size(); i-- > 0;) {
                tail = tail.empty() ? parts[i] : parts[i] + "/" + tail;
                m_byTail[tail].push_back(file);
            }
        }
    }

    std::string Resolve(const std::string& from, const Include& include) const
    {
        const std::string beside =
            (fs::path(from).parent_path() / include.name).lexically_normal().generic_string();
        if (!include.angled && m_files.count(beside))
            return beside;
        const std::string below = fs::path(include.name).lexically_normal().generic_string();
        if (m_files.count(below))
            return below;
        const auto found = m_byTail.find(below);
        return found != m_byTail.end() && found->second.size() == 1 ? found->second.front() : std::string();
    }

private:
    std::set<std::string> m_files;
    std::map<std::string, std::vector<std::string>> m_byTail;
};

// Quoted and angled alike: an include of the tree written with angle
// brackets runs upward as much as a quoted one.
std::vector<Include> Includes(const fs::path& file)
{
    std::vector<Include> includes;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (std::string name = sourcetree::QuotedInclude(line); !name.empty())
            includes.push_back({std::move(name), false});
        else if (std::string angled = sourcetree::AngledInclude(line); !angled.empty())
            includes.push_back({std::move(angled), true});
    }
    return includes;
}

// The top folders of the root that hold sources but have no rank: the
// rules would not judge their includes at all. Build and hidden folders are
// left out.
std::vector<std::string> UnrankedTopFolders(const fs::path& root)
{
    std::vector<std::string> unranked;
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.rfind("build", 0) == 0 || name[0] == '.' ||
            Find(kTopRanks, std::size(kTopRanks), name))
            continue;
        if (!sourcetree::SourceFilesBelow(root, {name}).empty())
            unranked.push_back(name);
    }
    std::sort(unranked.begin(), unranked.end());
    return unranked;
}

// Every include of the tree that its rules refuse, as "from -> to" lines.
std::vector<std::string> UpwardIncludes(const fs::path& root)
{
    const std::vector<std::string> files = SourceFiles(root);
    const IncludeResolver resolver(files);
    std::vector<std::string> refused;
    for (const std::string& file : files)
        for (const Include& include : Includes(root / file)) {
            const std::string target = resolver.Resolve(file, include);
            if (!target.empty() && !MayInclude(file, target))
                refused.push_back(file + " -> " + target);
        }
    return refused;
}

// The plug-ins and mode modules are built apart from the framework and
// loaded into it: they see it only through its public headers, the face of
// each of its folders (a header whose comment opens "// Face of") and the
// plug-in interface, so the files behind a face can change without them.
const char* const kModuleFolders[] = {"types", "modes"};
const char kFramework[] = "voengine";
const char kPluginInterface[] = "voengine/core/types/NfPlugin.h";
const char kFaceMark[] = "// Face of";

bool IsPublicHeader(const fs::path& root, const std::string& path)
{
    if (path == kPluginInterface)
        return true;
    std::ifstream in(root / path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kFaceMark, 0) == 0)
            return true;
    return false;
}

// Every include from a plug-in or a mode module into the framework that is
// not one of its public headers, as "from -> to" lines.
std::vector<std::string> PrivateFrameworkIncludes(const fs::path& root)
{
    const std::vector<std::string> files = SourceFiles(root);
    const IncludeResolver resolver(files);
    std::vector<std::string> refused;
    for (const std::string& file : files) {
        const std::string top = Parts(file).front();
        if (std::none_of(std::begin(kModuleFolders), std::end(kModuleFolders),
                         [&](const char* folder) { return top == folder; }))
            continue;
        for (const Include& include : Includes(root / file)) {
            const std::string target = resolver.Resolve(file, include);
            if (!target.empty() && Parts(target).front() == kFramework && !IsPublicHeader(root, target))
                refused.push_back(file + " -> " + target);
        }
    }
    return refused;
}

// The family folders of voengine/core (console, event, files, root,
// session, types, ...) include each other freely in one direction, but no
// loop may run between them: a folder that can be read, built and tested
// only together with the folders it includes stops being a family of its
// own. A header and its source sit in one folder, so the walk is by folder.
using FolderEdge = std::pair<std::string, std::string>;

// The family folder of a file of voengine/core, "" for any other file.
std::string CoreFolder(const std::string& path)
{
    const std::vector<std::string> parts = Parts(path);
    return parts.size() >= 4 && parts[0] == "voengine" && parts[1] == "core" ? parts[2] : std::string();
}

// Every include from one family folder of voengine/core into another.
std::set<FolderEdge> CoreFolderEdges(const fs::path& root)
{
    const std::vector<std::string> files = SourceFiles(root);
    const IncludeResolver resolver(files);
    std::set<FolderEdge> edges;
    for (const std::string& file : files) {
        const std::string from = CoreFolder(file);
        if (from.empty())
            continue;
        for (const Include& include : Includes(root / file)) {
            const std::string to = CoreFolder(resolver.Resolve(file, include));
            if (!to.empty() && to != from)
                edges.insert({from, to});
        }
    }
    return edges;
}

// The loops of a folder graph: each group of folders that all reach each
// other, as their sorted names joined by blanks, the groups sorted.
std::vector<std::string> FolderLoops(const std::set<FolderEdge>& edges)
{
    std::vector<std::string> folders;
    for (const FolderEdge& edge : edges) {
        folders.push_back(edge.first);
        folders.push_back(edge.second);
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    const size_t n = folders.size();
    const auto index = [&](const std::string& folder) {
        return size_t(std::lower_bound(folders.begin(), folders.end(), folder) - folders.begin());
    };
    std::vector<std::vector<bool>> reaches(n, std::vector<bool>(n, false));
    for (const FolderEdge& edge : edges)
        reaches[index(edge.first)][index(edge.second)] = true;
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                if (reaches[i][k] && reaches[k][j])
                    reaches[i][j] = true;
    std::vector<std::string> loops;
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (placed[i] || !reaches[i][i])
            continue;
        std::string loop;
        for (size_t j = i; j < n; ++j)
            if (reaches[i][j] && reaches[j][i]) {
                placed[j] = true;
                loop += (loop.empty() ? "" : " ") + folders[j];
            }
        loops.push_back(loop);
    }
    return loops;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

TEST(IncludeDirection, TheRulesOfTheLayers)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"game/app/Game.cpp", "platform/cli/CommandLine.h", true},
        {"game/app/Game.cpp", "tools/cli/CommandLine.h", false},
        {"voengine/core/root/NfMain.cpp", "tools/vorun/Run.h", false},
        {"ek/scene/nodes/EkNode.cpp", "voengine/core/root/NfMain.h", false},
        {"voengine/core/root/NfMain.cpp", "ek/scene/nodes/EkNode.h", true},
        {"kivpack/KpFile.cpp", "ek/scene/nodes/EkNode.h", false},
        {"platform/sys/Path.cpp", "kivpack/KpFile.h", false},
        {"types/aircraft/AirCraftType.cpp", "voengine/objects/VoVehicle.h", true},
        {"types/landforce/GuUnits.cpp", "types/aircraft/AirCraftType.h", false},
        {"types/aircraft/AirCraftType.cpp", "types/aircraft/AirCraftModels.h", true},
        {"types/aircraft/AirCraftType.cpp", "modes/solo/SoloMission.h", false},
        {"modes/solo/SoloMission.cpp", "modes/dogfight/DogfightRules.h", false},
        {"voengine/core/root/NfMain.cpp", "drivers/gthal/HalDevice.h", false},
        {"game/app/Game.cpp", "types/aircraft/AirCraftType.h", false},
        {"game/app/Game.cpp", "modes/solo/SoloMission.h", false},
        {"game/app/Game.cpp", "drivers/gthal/HalDevice.h", false},
        {"types/aircraft/AirCraftType.cpp", "drivers/gthal/HalDevice.h", false},
        {"drivers/gthal/HalDevice.cpp", "voengine/core/root/NfMain.h", false},
        {"drivers/gthal/HalDevice.cpp", "ek/render/device/GtDevice.h", true},
        {"tools/ekview/View.cpp", "drivers/gthal/HalDevice.h", true},
        {"tests/types/BuiltModulesTest.cpp", "types/aircraft/AirCraftType.h", true},
        {"tools/vorun/Run.cpp", "game/app/GameMain.h", true},
        {"tools/fuzz/SceneFuzz.cpp", "tests/FuzzFixtures.h", true},
        {"tests/game/GameTest.cpp", "tools/vorun/Run.h", true},
        {"voengine/mission/NfMission.cpp", "voengine/gui/VoWindow.h", true},
        {"voengine/gui/VoWindow.cpp", "voengine/mission/NfMission.h", false},
        {"voengine/core/root/NfMain.cpp", "voengine/net/NetDatagram.h", true},
        {"voengine/net/NetDatagram.cpp", "voengine/core/root/NfMain.h", false},
        {"voengine/objects/VoVehicle.cpp", "voengine/gui/VoWindow.h", false},
        {"voengine/assembly/VoAssembly.cpp", "voengine/mission/NfMission.h", false},
        {"platform/video/Window.cpp", "platform/sys/Log.h", true},
        {"platform/sys/Log.cpp", "platform/video/Window.h", false},
        {"platform/d3d/Device.cpp", "platform/cli/CommandLine.h", false},
        {"platform/cli/StagedFile.cpp", "platform/sys/Path.h", true},
        {"game/editors/house/HouseEditor.h", "game/app/menus/ImageMapPanel.h", true},
        {"game/app/GameApplicationCommands.cpp", "game/editors/house/HouseEditor.h", false},
        {"game/front/FrontScreenFactory.cpp", "game/editors/house/HouseEditor.h", true},
        {"game/front/FrontScreenFactory.cpp", "game/app/menus/MainMenu.h", true},
        {"game/editors/paint/PaintRoom.cpp", "game/front/FrontScreenFactory.h", false},
        {"game/app/GameApplication.cpp", "game/front/FrontScreenFactory.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeDirection, ResolvesIncludesAsTheCompilerFindsThem)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& path, const std::string& text) { sourcetree::WriteFile(root, path, text); };
    write("ek/scene/Node.h", "#pragma once\n#include \"Helper.h\"\n#include <vector>\n");
    write("ek/scene/Helper.h", "#pragma once\n");
    // Bare names through an include folder, a root path and a generated
    // header the tree does not hold.
    write("ek/render/Draw.cpp", "#include \"Node.h\"\n  #  include \"voengine/core/Main.h\"\n#include \"Made.h\"\n");
    write("voengine/core/Main.h", "#pragma once\n#include \"ek/scene/Node.h\"\n");
    write("build-test/voengine/Out.cpp", "#include \"tools/cli/Line.h\"\n");
    write("tools/cli/Line.h", "#pragma once\n");
    write("game/Game.cpp", "#include \"Line.h\"\n");
    // Angled includes of the tree count as quoted ones do; the system's
    // headers are no files of the tree.
    write("ek/scene/Angled.cpp", "#include <voengine/core/Main.h>\n#include <vector>\n#include <Helper.h>\n");

    EXPECT_EQ(UpwardIncludes(root),
              (std::vector<std::string>{"ek/render/Draw.cpp -> voengine/core/Main.h",
                                        "ek/scene/Angled.cpp -> voengine/core/Main.h",
                                        "game/Game.cpp -> tools/cli/Line.h"}));
}

TEST(IncludeDirection, FindsTopFoldersWithoutARank)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& path, const std::string& text) { sourcetree::WriteFile(root, path, text); };
    write("ek/scene/Node.h", "#pragma once\n");
    write("engine2/deep/Thing.cpp", "#include \"voengine/core/Main.h\"\n");
    write("docs/layout.md", "text\n");
    write("build-test/Out.cpp", "\n");
    write(".hidden/Out.cpp", "\n");

    EXPECT_EQ(UnrankedTopFolders(root), (std::vector<std::string>{"engine2"}));
}

TEST(IncludeDirection, EveryTopFolderWithSourcesHasItsRank)
{
    const std::vector<std::string> unranked = UnrankedTopFolders(VO_SOURCE_ROOT);
    EXPECT_TRUE(unranked.empty()) << "top folders whose includes nothing judges; give them a rank:\n" << Lines(unranked);
}

TEST(IncludeDirection, NoIncludeRunsUpward)
{
    const std::vector<std::string> refused = UpwardIncludes(VO_SOURCE_ROOT);
    EXPECT_TRUE(refused.empty()) << refused.size() << " includes run upward or sideways:\n" << Lines(refused);
}

TEST(IncludeDirection, ModulesReachTheFrameworkThroughItsPublicHeaders)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& path, const std::string& text) { sourcetree::WriteFile(root, path, text); };
    write("voengine/core/files/VoFiles.h", "#pragma once\n// Face of voengine/core/files: files.\n");
    write("voengine/core/files/VoChunk.h", "#pragma once\n// A chunk; see Face of voengine/core/files.\n");
    write("voengine/core/types/NfPlugin.h", "#pragma once\n");
    write("ek/scene/Node.h", "#pragma once\n");
    write("types/gun/GunEntry.cpp", "#include \"voengine/core/types/NfPlugin.h\"\n#include \"VoFiles.h\"\n");
    write("types/gun/GunFile.cpp", "#include \"voengine/core/files/VoChunk.h\"\n#include \"ek/scene/Node.h\"\n");
    write("modes/duel/DuelModule.cpp", "#include \"VoChunk.h\"\n");
    write("game/app/Game.cpp", "#include \"voengine/core/files/VoChunk.h\"\n");
    write("voengine/mission/Mission.cpp", "#include \"voengine/core/files/VoChunk.h\"\n");

    EXPECT_EQ(PrivateFrameworkIncludes(root),
              (std::vector<std::string>{"modes/duel/DuelModule.cpp -> voengine/core/files/VoChunk.h",
                                        "types/gun/GunFile.cpp -> voengine/core/files/VoChunk.h"}));
}

TEST(IncludeDirection, ModulesIncludeNoPrivateFrameworkHeader)
{
    const std::vector<std::string> refused = PrivateFrameworkIncludes(VO_SOURCE_ROOT);
    EXPECT_TRUE(refused.empty()) << refused.size() << " includes of plug-ins and modes pass the framework's faces:\n"
                                 << Lines(refused);
}

TEST(IncludeDirection, FindsTheLoopsOfAFolderGraph)
{
    const struct {
        const char* name;
        std::set<FolderEdge> edges;
        std::vector<std::string> loops;
    } cases[] = {
        {"no edges", {}, {}},
        {"one way", {{"a", "b"}, {"b", "c"}, {"a", "c"}}, {}},
        {"two folders", {{"a", "b"}, {"b", "a"}}, {"a b"}},
        {"three folders and one outside", {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"d", "a"}}, {"a b c"}},
        {"two loops apart", {{"a", "b"}, {"b", "a"}, {"b", "c"}, {"c", "d"}, {"d", "c"}}, {"a b", "c d"}},
        {"two loops joined", {{"a", "b"}, {"b", "a"}, {"b", "c"}, {"c", "d"}, {"d", "b"}}, {"a b c d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderLoops(c.edges), c.loops) << c.name;
}

TEST(IncludeDirection, ReadsTheCoreFoldersIncludes)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& path, const std::string& text) { sourcetree::WriteFile(root, path, text); };
    // A header and its source in one folder: the source's include counts
    // for the folder as the header's would.
    write("voengine/core/event/Event.h", "#pragma once\n");
    write("voengine/core/event/Event.cpp", "#include \"Event.h\"\n#include \"voengine/core/root/Main.h\"\n");
    write("voengine/core/root/Main.h", "#pragma once\n#include \"voengine/core/event/Event.h\"\n");
    write("voengine/core/time/Timer.h", "#pragma once\n#include \"Main.h\"\n#include \"ek/Node.h\"\n");
    write("ek/Node.h", "#pragma once\n");
    write("voengine/objects/Thing.h", "#pragma once\n#include \"voengine/core/root/Main.h\"\n");

    const std::set<FolderEdge> edges = CoreFolderEdges(root);
    EXPECT_EQ(edges, (std::set<FolderEdge>{{"event", "root"}, {"root", "event"}, {"time", "root"}}));
    EXPECT_EQ(FolderLoops(edges), (std::vector<std::string>{"event root"}));
}

TEST(IncludeDirection, NoLoopAmongTheCoreFolders)
{
    const std::set<FolderEdge> edges = CoreFolderEdges(VO_SOURCE_ROOT);
    const std::vector<std::string> loops = FolderLoops(edges);
    std::vector<std::string> tying;
    for (const FolderEdge& edge : edges)
        for (const std::string& loop : loops)
            if (((" " + loop + " ").find(" " + edge.first + " ") != std::string::npos) &&
                ((" " + loop + " ").find(" " + edge.second + " ") != std::string::npos))
                tying.push_back(edge.first + " -> " + edge.second);
    EXPECT_TRUE(loops.empty()) << "folders of voengine/core that include each other:\n"
                               << Lines(loops) << "through these includes between folders:\n"
                               << Lines(tying);
}

TEST(IncludeDirection, EveryFolderHasItsRank)
{
    const fs::path root = VO_SOURCE_ROOT;
    std::vector<std::string> unranked;
    for (const Inner& inner : kInner) {
        if (!inner.ranks)
            continue;
        for (const auto& entry : fs::directory_iterator(root / inner.top))
            if (entry.is_directory() && !Find(inner.ranks, inner.count, entry.path().filename().string()))
                unranked.push_back(std::string(inner.top) + "/" + entry.path().filename().string());
    }
    EXPECT_TRUE(unranked.empty()) << "folders without a rank in the table above:\n" << Lines(unranked);
}

} // namespace
