/*
 * Begin creates the target folder and a staging folder inside it, the caller writes into Path, and
 * Commit merges the staged tree into the target by renaming. A non-empty m_stage means work is
 * pending, and a non-empty m_madeFrom means created folders may have to go. Drop acts on both, and
 * runs on a failed Begin, before a new Begin and on destruction.
 */
#include "platform/cli/StagedFolder.h"

#include "platform/cli/StagedFile.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Path.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace cli {

StagedFolder::~StagedFolder() { Drop(); }

bool StagedFolder::Begin(const std::string& target, std::string* error)
{
    Drop();
    if (target.empty()) {
        *error = "no output folder given";
        return false;
    }
    if (pl::FileExists(target.c_str()) && !pl::IsDirectory(target.c_str())) {
        *error = target + ": is a file, not a folder";
        return false;
    }
    // The shortest missing prefix is the top of what Begin creates.
    m_madeFrom.clear();
    // Tests each prefix that ends before a separator, then the whole path. With only "a" present,
    // "a/b/c" gives "a/b". Starting at 1 keeps the root of "/out" from being tested as an empty
    // name.
    for (size_t i = 1; i <= target.size() && m_madeFrom.empty(); ++i)
        if (i == target.size() || target[i] == '/' || target[i] == '\\') {
            const std::string prefix = target.substr(0, i);
            if (!pl::FileExists(prefix.c_str()))
                m_madeFrom = prefix;
        }
    // Set before MakeDirs, so that folders it made before a deeper one
    // failed are taken away again too.
    m_target = target;
    errno = 0;
    if (!pl::MakeDirs(target.c_str())) {
        *error = target + ": cannot be created (" + SystemReason(errno, "unknown reason") + ")";
        Drop();
        return false;
    }
    errno = 0;
    if (!pl::MakeTempFolder(target.c_str(), ".staging-", &m_stage)) {
        *error = target + ": cannot be written (" + SystemReason(errno, "unknown reason") + ")";
        m_stage.clear();
        Drop();
        return false;
    }
    return true;
}

bool StagedFolder::Move(const std::string& from, const std::string& to, std::string* error)
{
    // The listing is finished before anything is renamed, so the moves cannot disturb the search.
    std::vector<std::pair<std::string, bool>> entries;
    pl::FindFile find;
    for (bool ok = find.FindFirst((from + "/*").c_str()); ok; ok = find.FindNext())
        if (std::strcmp(find.Name(), ".") != 0 && std::strcmp(find.Name(), "..") != 0)
            entries.emplace_back(find.Name(), find.IsDirectory());
    for (const auto& e : entries) {
        const std::string source = from + "/" + e.first, dest = to + "/" + e.first;
        errno = 0;
        // A folder present on both sides is merged entry by entry, which keeps the target's other
        // files. One missing from the target is renamed whole by the last branch.
        if (e.second && pl::IsDirectory(dest.c_str())) {
            if (!Move(source, dest, error))
                return false;
        } else if (e.second && pl::FileExists(dest.c_str())) {
            *error = dest + ": a file is in the way of a folder";
            return false;
        } else if (!e.second && pl::IsDirectory(dest.c_str())) {
            *error = dest + ": a folder is in the way of a file";
            return false;
        } else if (!pl::RenameFile(source.c_str(), dest.c_str())) {
            *error = dest + ": cannot be written (" + SystemReason(errno, "unknown reason") + ")";
            return false;
        }
    }
    return true;
}

bool StagedFolder::Commit(std::string* error)
{
    if (m_stage.empty()) {
        *error = "nothing was staged";
        return false;
    }
    if (!Move(m_stage, m_target, error))
        return false;
    pl::RemoveTree(m_stage.c_str());
    m_stage.clear();
    // The created folders now hold the output; forgetting them keeps the destructor's Drop from
    // trying to remove them.
    m_madeFrom.clear();
    return true;
}

void StagedFolder::Drop()
{
    if (!m_stage.empty())
        pl::RemoveTree(m_stage.c_str());
    m_stage.clear();
    // Folders Begin made are taken away again while they are empty, from
    // the target up to the top one made.
    if (!m_madeFrom.empty() && !m_target.empty()) {
        std::string folder = m_target;
        // Ends once the path is shorter than the top created folder. With target "a/b/c" and
        // m_madeFrom "a/b", it removes "a/b/c" and then "a/b", and stops at "a", which was there
        // before. A folder that cannot be removed, such as one holding other files, ends the climb
        // early.
        while (folder.size() >= m_madeFrom.size()) {
            // A folder a failed MakeDirs never made is passed over.
            if (pl::FileExists(folder.c_str()) && !pl::RemoveEmptyFolder(folder.c_str()))
                break;
            const size_t slash = folder.find_last_of("/\\");
            if (slash == std::string::npos || slash == 0)
                break;
            folder.resize(slash);
        }
    }
    m_madeFrom.clear();
    m_target.clear();
}

} // namespace cli
