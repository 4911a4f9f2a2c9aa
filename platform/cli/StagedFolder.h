#pragma once
#include <string>

// The files a tool writes into an output folder, appearing all or none:
// they are written into a hidden staging folder inside the target folder
// and moved into place on Commit (an existing file of the same name is
// replaced, other files of the folder are left alone). Dropped without
// Commit, the staging folder goes with everything in it, and so does the
// target folder when Begin had to create it.
namespace cli {

class StagedFolder {
public:
    StagedFolder() = default;
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // Creates the target folder (and its parents) when missing, and the
    // staging folder in it. False with the system's reason in *error.
    bool Begin(const std::string& target, std::string* error);
    // Where to write: the staging folder.
    const std::string& Path() const { return m_stage; }
    // Moves everything from the staging folder into the target folder.
    bool Commit(std::string* error);

private:
    bool Move(const std::string& from, const std::string& to, std::string* error);
    void Drop();

    std::string m_target;
    std::string m_stage;
    // The folders Begin made, deepest last; removed again on failure.
    std::string m_madeFrom;
};

} // namespace cli
