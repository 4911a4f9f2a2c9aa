// Feeds arbitrary bytes to the profile ("INI") reader and writer: lists of
// sections and keys into buffers of every small size (nothing written past
// them, always two NULs at the end), every value, and a key written and
// read back without other lines changing.
#include "FuzzInput.h"
#include "platform/sys/Profile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kGuard = 16;

// The list of names (sections for a null section) into a buffer of size,
// checked for its ending and its guard bytes.
std::string List(const char* section, unsigned size, const char* file)
{
    std::vector<char> buffer(size + kGuard, '#');
    const unsigned n = pl::GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file);
    for (unsigned i = size; i < size + kGuard; ++i)
        if (buffer[i] != '#')
            abort();
    // A whole list ends in the NUL of its last name and one more; a cut one
    // returns size - 2 and ends in two NULs there.
    if (size >= 2) {
        const bool whole = n < size && buffer[n] == 0 && (n == 0 || buffer[n - 1] == 0);
        const bool cut = n == size - 2 && buffer[n] == 0 && buffer[n + 1] == 0;
        if (!whole && !cut)
            abort();
    }
    return std::string(buffer.data(), n);
}

std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find('\0', at);
        out.push_back(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".ini");
    if (path.empty())
        return 0;
    const char* file = path.c_str();
    for (unsigned s = 1; s < 48; ++s) {
        List(nullptr, s, file);
        List("setup", s, file);
    }
    const std::vector<std::string> sections = Names(List(nullptr, 1 << 16, file));
    for (size_t i = 0; i < sections.size() && i < 32; ++i) {
        const char* section = sections[i].c_str();
        for (const std::string& key : Names(List(section, 1 << 16, file))) {
            char value[64];
            pl::GetPrivateProfileString(section, key.c_str(), "", value, sizeof value, file);
            pl::GetPrivateProfileInt(section, key.c_str(), 0, file);
        }
    }
    // A key written reads back, and the file loses no byte of its other
    // lines: every line of the old file, but one of that key, stays.
    if (!pl::WritePrivateProfileString("zq9s", "zq9k", "zq9v", file))
        return 0;
    char back[32];
    pl::GetPrivateProfileString("zq9s", "zq9k", "", back, sizeof back, file);
    if (strcmp(back, "zq9v") != 0)
        abort();
    std::string after;
    if (FILE* f = fopen(file, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            after.append(chunk, n);
        fclose(f);
    }
    const std::string before(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < before.size();) {
        size_t end = before.find('\n', at);
        if (end == std::string::npos)
            end = before.size();
        std::string line = before.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string lower = line;
        for (char& c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        const bool ours = lower.find("zq9") != std::string::npos;
        if (!line.empty() && !ours && after.find(line) == std::string::npos) {
            fprintf(stderr, "a line of the file was lost\n");
            abort();
        }
        at = end + 1;
    }
    return 0;
}
