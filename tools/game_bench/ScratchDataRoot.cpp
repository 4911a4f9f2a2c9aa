/*
 * Builds a folder of its own under the system's temporary directory and fills it with symbolic
 * links to a generated data root. The constructor sets m_root only after its last link, so an
 * empty Root() means that some step failed. The destructor removes m_folder even after such a
 * failure.
 */
#include "ScratchDataRoot.h"

#include <chrono>
#include <system_error>

namespace fs = std::filesystem;

namespace gamebench {
namespace {

// What the game reads of the data root; the music is optional.
const char* const kDataEntries[] = {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc",
                                    "Graphics", "video",       "game"};
const char* const kOptionalEntries[] = {"Music"};

bool Link(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code ec;
    if (fs::is_directory(from, ec))
        fs::create_directory_symlink(from, to, ec);
    else
        fs::create_symlink(from, to, ec);
    if (ec)
        *error = "cannot link " + from.string() + ": " + ec.message();
    return !ec;
}

} // namespace

ScratchDataRoot::ScratchDataRoot(const std::string& dataRoot, std::string* error)
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    const long long stamp = (long long)std::chrono::steady_clock::now().time_since_epoch().count();
    for (int i = 0; !ec && i < 100 && m_folder.empty(); ++i) {
        const fs::path p = base / ("game_bench_" + std::to_string(stamp) + "_" + std::to_string(i));
        // create_directory returns false without an error when the folder already exists, so the
        // next number is tried; a real error ends the loop.
        if (fs::create_directory(p, ec))
            m_folder = p;
    }
    if (m_folder.empty()) {
        *error = "cannot make a scratch folder";
        return;
    }
    const fs::path root = m_folder / "root";
    if (!fs::create_directory(root, ec)) {
        *error = "cannot make " + root.string();
        return;
    }
    for (const char* entry : kDataEntries) {
        const fs::path from = fs::path(dataRoot) / entry;
        if (!fs::exists(from, ec)) {
            *error = "the data root lacks " + from.string();
            return;
        }
        if (!Link(from, root / entry, error))
            return;
    }
    for (const char* entry : kOptionalEntries) {
        const fs::path from = fs::path(dataRoot) / entry;
        // A missing optional entry is passed over; one that exists but cannot be linked still
        // fails the whole root.
        if (fs::exists(from, ec) && !Link(from, root / entry, error))
            return;
    }
    m_root = root;
}

ScratchDataRoot::~ScratchDataRoot()
{
    std::error_code ec;
    // remove_all deletes the links themselves and does not follow them, so the generated data
    // stays.
    if (!m_folder.empty())
        fs::remove_all(m_folder, ec);
}

} // namespace gamebench
