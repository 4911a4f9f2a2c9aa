// The game has one include root, game/ itself: every include of a game
// header, from the game, its tests or the tools, names the header by its
// path from there ("app/input/KeyNameTable.h", "editors/house/HouseEditor.h").
// A bare name found beside the including file, a path from the source root
// or a tail of the path found through some other include folder is refused,
// so the reader always sees which folder a header comes from and a second
// header of the same name cannot be picked up by accident.
#include "SourceTree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game_include_path {

namespace fs = std::filesystem;

constexpr const char* kGameRoot = "game";
// The tests' include root: their kits are named from there.
constexpr const char* kTestsRoot = "tests";

// The top folders whose files may include game headers; the rest sit below
// the game and never do (the include direction test keeps that so).
const char* const kIncludingTops[] = {"game", "tools", "tests"};

// Every source file below the top folders that may include game headers.
std::vector<std::string> TreeFiles(const fs::path& root)
{
    return sourcetree::SourceFilesBelow(root, {std::begin(kIncludingTops), std::end(kIncludingTops)});
}

// The game's own files as paths below game/, and every tail of each path
// ("KeyNameTable.h", "input/KeyNameTable.h", ...) with the files it ends.
class GameHeaders {
public:
    explicit GameHeaders(const fs::path& root) : m_root(root)
    {
        const fs::path game = root / kGameRoot;
        if (!fs::is_directory(game))
            return;
        for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file() || !sourcetree::IsSourceFile(it->path()))
                continue;
            const std::string path = it->path().lexically_relative(game).generic_string();
            m_paths.insert(path);
            for (size_t slash = path.size(); slash != std::string::npos && slash > 0;) {
                slash = path.rfind('/', slash - 1);
                m_byTail[slash == std::string::npos ? path : path.substr(slash + 1)].insert(path);
            }
        }
    }

    // The game file (path below game/) that an include of `name` in the
    // file `from` (path below the source root) reaches, "" when it reaches
    // none: beside the including file first, then from the game's root,
    // from the source root or the tests' root, and last through any other
    // include folder, by the one game file whose path ends with the name.
    std::string Reached(const std::string& from, const std::string& name) const
    {
        const std::string prefix = std::string(kGameRoot) + "/";
        const auto inGame = [&](const std::string& path) {
            return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : std::string();
        };
        const std::string beside = (fs::path(from).parent_path() / name).lexically_normal().generic_string();
        if (fs::is_regular_file(m_root / beside))
            return inGame(beside);
        const std::string normal = fs::path(name).lexically_normal().generic_string();
        if (m_paths.count(normal))
            return normal;
        if (fs::is_regular_file(m_root / normal))
            return inGame(normal);
        if (fs::is_regular_file(m_root / kTestsRoot / normal))
            return std::string();
        const auto found = m_byTail.find(normal);
        return found != m_byTail.end() && found->second.size() == 1 ? *found->second.begin() : std::string();
    }

private:
    fs::path m_root;
    std::set<std::string> m_paths;
    std::map<std::string, std::set<std::string>> m_byTail;
};

// Every include of a game header not written as its path from game/, as
// "file: name (game/path)" lines.
std::vector<std::string> IncludesWithoutTheirFolder(const fs::path& root)
{
    const GameHeaders headers(root);
    std::vector<std::string> refused;
    for (const std::string& file : TreeFiles(root)) {
        std::ifstream in(root / file);
        for (std::string line; std::getline(in, line);) {
            const std::string name = sourcetree::QuotedInclude(line);
            if (name.empty())
                continue;
            const std::string reached = headers.Reached(file, name);
            if (!reached.empty() && reached != name)
                refused.push_back(file + ": " + name + " (" + kGameRoot + "/" + reached + ")");
        }
    }
    return refused;
}

TEST(GameIncludePath, AGameHeaderIsNamedFromTheGamesRoot)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& path, const std::string& text) { sourcetree::WriteFile(root, path, text); };
    write("game/app/GameMain.h", "#pragma once\n");
    write("game/app/input/KeyNameTable.h", "#pragma once\n");
    write("game/editors/house/HouseEditor.h", "#pragma once\n");
    write("voengine/core/root/NfMain.h", "#pragma once\n");
    write("tests/Kit.h", "#pragma once\n");
    // A test's own header that shares a game header's name.
    write("tests/game/app/input/GameMain.h", "#pragma once\n");

    const struct {
        const char* from;
        const char* include;
        bool allowed;
    } cases[] = {
        {"game/app/GameMain.cpp", "app/GameMain.h", true},
        {"game/app/GameMain.cpp", "GameMain.h", false}, // beside the file
        {"game/app/GameMain.cpp", "input/KeyNameTable.h", false},
        {"game/app/GameMain.cpp", "game/app/GameMain.h", false}, // from the source root
        {"game/app/GameMain.cpp", "app/input/KeyNameTable.h", true},
        {"game/front/Game.cpp", "editors/house/HouseEditor.h", true},
        {"game/front/Game.cpp", "house/HouseEditor.h", false}, // through some include folder
        {"game/front/Game.cpp", "HouseEditor.h", false},
        {"game/front/Game.cpp", "../editors/house/HouseEditor.h", false},
        {"tests/game/app/input/KeyNameTableTest.cpp", "KeyNameTable.h", false},
        {"tests/game/app/input/KeyNameTableTest.cpp", "app/input/KeyNameTable.h", true},
        {"tools/fuzz/KeyNameFuzz.cpp", "KeyNameTable.h", false},
        {"tools/fuzz/KeyNameFuzz.cpp", "app/input/KeyNameTable.h", true},
        // Headers outside the game are not judged here.
        {"game/app/GameMain.cpp", "voengine/core/root/NfMain.h", true},
        {"game/app/GameMain.cpp", "NfMain.h", true},
        {"tests/game/app/input/KeyNameTableTest.cpp", "Kit.h", true},
        {"tests/game/app/input/KeyNameTableTest.cpp", "GameMain.h", true},
        {"tests/game/app/KeyNameTableTest.cpp", "GameMain.h", false},
        {"game/app/GameMain.cpp", "Generated.h", true},
    };
    std::map<std::string, std::string> texts;
    for (const auto& c : cases)
        texts[c.from] += std::string("#include \"") + c.include + "\"\n";
    for (const auto& [path, text] : texts)
        write(path, text);

    std::set<std::string> refused;
    for (const std::string& line : IncludesWithoutTheirFolder(root))
        refused.insert(line.substr(0, line.find(" (")));
    for (const auto& c : cases)
        EXPECT_EQ(refused.count(std::string(c.from) + ": " + c.include) == 0, c.allowed)
            << c.from << " includes \"" << c.include << "\"";
}

TEST(GameIncludePath, EveryGameIncludeNamesItsFolder)
{
    const std::vector<std::string> refused = IncludesWithoutTheirFolder(VO_SOURCE_ROOT);
    std::string lines;
    for (const std::string& line : refused)
        lines += "  " + line + "\n";
    EXPECT_TRUE(refused.empty()) << refused.size()
                                 << " includes of game headers do not name them from game/:\n"
                                 << lines;
}

} // namespace game_include_path
