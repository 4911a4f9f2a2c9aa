#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// How a file is stored in a package.
enum class KpEncoding {
    Store,     // the bytes as they are
    RunLength, // run-length records
    Auto,      // run-length records when they are smaller
};

// Builds package archives ("*.kp"). The game only reads packages; this is
// for the packing tool, the demo content and tests. Files are collected in
// memory (already encoded) and written in one go with hash-sorted tables.
class KpWriter {
public:
    // path is relative inside the package, with '\' or '/' between
    // components. Refused (false, see GetError): an empty, absolute or ".."
    // path, or one that equals an added path ignoring case, since lookups
    // ignore case.
    bool AddFile(const char* path, const void* data, size_t size, KpEncoding encoding);
    bool AddDiskFile(const char* path, const char* diskPath, KpEncoding encoding);
    // Every file and folder under diskFolder, named relative to it, below
    // prefix ("" for the root).
    bool AddFolder(const char* diskFolder, KpEncoding encoding, const char* prefix = "");
    // A directory with no files of its own (parents of files are implied).
    bool AddDirectory(const char* path);

    // Writes the archive; false (see GetError) when it cannot be written or
    // would not fit the format's 32-bit offsets.
    bool Write(const char* archivePath);

    const std::string& GetError() const { return m_error; }
    size_t GetFileCount() const { return m_files.size(); }

private:
    struct File {
        std::string directory; // components joined by '\', "" at the root
        std::string name;
        bool compressed;
        uint32_t unpackedSize;
        std::vector<uint8_t> stored;
    };
    bool Split(const char* path, std::string* directory, std::string* name);
    std::string NoteDirectory(const std::string& directory);
    bool Fail(const std::string& error);

    std::vector<File> m_files;
    // Lower-case directory path -> its spelling as first added.
    std::map<std::string, std::string> m_directories;
    std::set<std::string> m_paths; // lower-case file paths already added
    std::string m_error;
};
