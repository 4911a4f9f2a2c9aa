#pragma once
#include <string>

// One output file that appears whole or not at all: written under a
// temporary name beside the target, it replaces the target only on Commit.
// Dropped without Commit (a failure, an early return), the temporary goes
// and the target is left as it was.
namespace cli {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the empty temporary beside target (whose folder must exist).
    // False with the system's reason in *error.
    bool Begin(const std::string& target, std::string* error);
    // Where to write: a new file, empty until written.
    const std::string& Path() const { return m_temp; }
    // Moves the temporary onto the target.
    bool Commit(std::string* error);
    // Removes the temporary now.
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
};

// "what: reason" with the system's text for errno, or fallback when errno
// is 0.
std::string SystemReason(int error, const char* fallback);

} // namespace cli
