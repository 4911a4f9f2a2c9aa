#pragma once
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh temporary folder that is the current directory (the data root)
// while the object lives; removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        char cwd[4096];
        m_previous = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
        m_entered = m_folder.Ok() && chdir(m_folder.Path().c_str()) == 0;
    }
    // Leaves the folder before it removes itself (by its full path, so
    // even a failed return removes the right one).
    ~ScratchDir() { [[maybe_unused]] const int back = chdir(m_previous.c_str()); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_folder.Path(); }
    bool Ok() const { return m_entered; }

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
    TempFolder m_folder;
    std::string m_previous;
    bool m_entered = false;
};
