#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh temporary folder that is the current directory (the data root)
// while the object lives; removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/vo_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
        char cwd[4096];
        m_previous = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
        if (!m_path.empty() && chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~ScratchDir()
    {
        if (chdir(m_previous.c_str()) != 0)
            return;
        if (!m_path.empty())
            nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    bool Ok() const { return !m_path.empty(); }

    // Writes a file at a '/'-separated path below the folder, making its
    // folders.
    static bool Write(const std::string& path, const std::string& bytes)
    {
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0777);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f)
            return false;
        bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return fclose(f) == 0 && ok;
    }

    static std::string Read(const std::string& path)
    {
        std::string out;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return out;
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            out.append(chunk, n);
        fclose(f);
        return out;
    }

private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*)
    {
        ::remove(path);
        return 0;
    }
    std::string m_path;
    std::string m_previous;
};
