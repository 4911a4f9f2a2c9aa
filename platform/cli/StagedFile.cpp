/*
 * Begin creates a temporary beside the target, the caller fills it through Path, and Commit
 * renames it over the target. A non-empty m_temp marks a file still pending, which Discard and the
 * destructor remove.
 */
#include "platform/cli/StagedFile.h"

#include "platform/sys/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

std::string SystemReason(int error, const char* fallback)
{
    return error ? std::string(std::strerror(error)) : std::string(fallback);
}

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Begin(const std::string& target, std::string* error)
{
    Discard();
    if (pl::IsDirectory(target.c_str())) {
        *error = target + ": is a folder";
        return false;
    }
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    FILE* f = pl::CreateTempBeside(target.c_str(), &m_temp);
    if (!f) {
        *error = target + ": cannot be created (" + SystemReason(errno, "unknown reason") + ")";
        m_temp.clear();
        return false;
    }
    std::fclose(f);
    m_target = target;
    return true;
}

bool StagedFile::Commit(std::string* error)
{
    if (m_temp.empty()) {
        *error = m_target + ": nothing was written";
        return false;
    }
    errno = 0;
    if (!pl::RenameFile(m_temp.c_str(), m_target.c_str())) {
        *error = m_target + ": cannot be replaced (" + SystemReason(errno, "unknown reason") + ")";
        Discard();
        return false;
    }
    // Once renamed, the temporary is no longer ours; clearing its name keeps Discard from removing
    // anything.
    m_temp.clear();
    return true;
}

void StagedFile::Discard()
{
    if (!m_temp.empty())
        pl::RemoveFile(m_temp.c_str());
    m_temp.clear();
}

} // namespace cli
