#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// A scratch folder of the test's own under /tmp, removed with everything in
// it at the end.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/vo_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    bool Ok() const { return !m_path.empty(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Writes the bytes to name in the folder: its path, or "" when the write
    // failed.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string full = File(name);
        FILE* f = fopen(full.c_str(), "wb");
        if (!f)
            return std::string();
        const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return fclose(f) == 0 && ok ? full : std::string();
    }

private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*)
    {
        ::remove(path);
        return 0;
    }
    std::string m_path;
};
