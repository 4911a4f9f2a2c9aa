#pragma once
#include "TempFolder.h"
#include "platform/sys/Path.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

// A fresh temporary folder that is the data root while the object lives
// (the previous root comes back afterwards); removed with everything in it.
class ScratchDir {
public:
    ScratchDir() : m_previous(pl::DataRoot())
    {
        if (m_folder.Ok())
            pl::SetDataRoot(m_folder.Path());
    }
    ~ScratchDir() { pl::SetDataRoot(m_previous); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_folder.Path(); }
    bool Ok() const { return m_folder.Ok(); }

    // A '/'-separated path below the data root as the system's own calls
    // (stat, mkdir, symlink, ...) need it; absolute paths stay as they are.
    static std::string Full(const std::string& path)
    {
        if (path.empty() || path[0] == '/' || pl::DataRoot().empty())
            return path;
        return pl::DataRoot() + "/" + path;
    }

    // Writes a file at a '/'-separated path below the data root, making its
    // folders.
    static bool Write(const std::string& path, const std::string& bytes)
    {
        const std::string full = Full(path);
        for (size_t slash = full.find('/', 1); slash != std::string::npos;
             slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0777);
        FILE* f = fopen(full.c_str(), "wb");
        if (!f)
            return false;
        bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return fclose(f) == 0 && ok;
    }

    static std::string Read(const std::string& path)
    {
        std::string out;
        FILE* f = fopen(Full(path).c_str(), "rb");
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
};
