#pragma once
#include <string>
#include <vector>

// Directory search with the behaviour of FindFirst/FindNext: the last
// component of the pattern may hold '*' and '?', matched ignoring case with
// the Windows rules ("*.*" also matches names without a dot, "*." only
// those); the folder part is resolved like every path (backslashes, any
// case). "." and ".." are returned like any other entry. Matches come in a
// fixed order: "." and "..", then by name ignoring case.
namespace pl {

class FindFile {
public:
    FindFile() = default;
    ~FindFile() = default;
    FindFile(const FindFile&) = delete;
    FindFile& operator=(const FindFile&) = delete;

    // Starts a search; true when there is a first match. Ends any search
    // already running.
    bool FindFirst(const char* pattern);
    // Moves to the next match; false (and the search is closed) at the end.
    bool FindNext();
    void Close();
    bool IsOpen() const { return m_open; }

    // The current match.
    const char* Name() const;
    bool IsDirectory() const;

    // The Windows wildcard rules used by the search.
    static bool Match(const char* name, const char* pattern);

private:
    struct Entry {
        std::string name;
        bool directory;
    };
    std::vector<Entry> m_entries;
    size_t m_index = 0;
    bool m_open = false;
};

} // namespace pl
