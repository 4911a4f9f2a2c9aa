#pragma once
// Reading the source tree as text, for the layout tests: which files are
// sources, every source file below some top folders, and the name a
// quoted or angled include line gives.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sourcetree {

namespace fs = std::filesystem;

inline const char* const kSourceSuffixes[] = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"};

inline bool IsSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(kSourceSuffixes), std::end(kSourceSuffixes),
                       [&](const char* s) { return ext == s; });
}

// Every source file below the root's given top folders, as '/'-separated
// paths below the root, sorted; build folders and hidden folders are left
// out.
inline std::vector<std::string> SourceFilesBelow(const fs::path& root, const std::vector<std::string>& tops)
{
    std::vector<std::string> files;
    for (const std::string& top : tops) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir))
            continue;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.')) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && IsSourceFile(it->path()))
                files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The name in a line `#include <open>name<close>` (blanks allowed around
// the '#'), "" for any other line.
inline std::string IncludeBetween(const std::string& line, char open, char close)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return "";
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != open)
        return "";
    const size_t end = line.find(close, at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

// The name in a line `#include "name"`, "" for any other line.
inline std::string QuotedInclude(const std::string& line) { return IncludeBetween(line, '"', '"'); }

// The name in a line `#include <name>`, "" for any other line.
inline std::string AngledInclude(const std::string& line) { return IncludeBetween(line, '<', '>'); }

// Writes a file of a made-up tree below the root, its folders with it.
inline void WriteFile(const fs::path& root, const std::string& path, const std::string& text)
{
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
}

} // namespace sourcetree
