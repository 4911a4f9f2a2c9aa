#pragma once
#include <filesystem>
#include <string>

// A data root of the benchmark's own: a temporary folder of links to what
// the game reads of a generated data root, removed with everything in it
// when the object goes. The pilot, the settings ("user.ini", the setup's)
// and the screen mode a run writes land here, so that a benchmark neither
// changes what the player set nor plays on it: every run starts from the
// game's own defaults, and its fixed-seed battle comes out the same.
namespace gamebench {

class ScratchDataRoot {
public:
    // Links dataRoot's entries; Root() is empty and *error says why when
    // that could not be done.
    ScratchDataRoot(const std::string& dataRoot, std::string* error);
    ~ScratchDataRoot();
    ScratchDataRoot(const ScratchDataRoot&) = delete;
    ScratchDataRoot& operator=(const ScratchDataRoot&) = delete;

    // The linked root, or empty.
    const std::filesystem::path& Root() const { return m_root; }
    // The scratch folder around it, for a program's other files.
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_root;
};

} // namespace gamebench
