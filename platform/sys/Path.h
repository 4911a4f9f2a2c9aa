#pragma once
#include <cstdio>
#include <string>

// File names in the game's data are written the Windows way: backslashes and
// inconsistent letter case ("Graphics\Fonts\System8.fnt" next to
// "graphics\fonts"). These helpers map such names onto the Linux file system:
// '\' becomes '/', and every component that exists is matched without regard
// to case (an exact match wins). Relative names are relative to the current
// directory, which is the data root.
namespace pl {

// The name as it exists on disk. Components that do not exist are kept as
// given, so the result also names a file about to be created. A trailing
// separator is kept; "." and ".." are passed through.
std::string ResolvePath(const char* path);

// fopen through ResolvePath. A directory never opens as a file.
FILE* FOpen(const char* path, const char* mode);

// mkdir -p; existing folders are reused whatever their case. True when the
// whole path is a directory afterwards.
bool MakeDirs(const char* path);

// True for any existing entry, file or directory.
bool FileExists(const char* path);
bool IsDirectory(const char* path);
// Removes a file (not a directory).
bool RemoveFile(const char* path);
// Renames, replacing an existing target.
bool RenameFile(const char* from, const char* to);

// Splits a path the way the C runtime's _splitpath does: drive is "X:" when
// the path starts with one; dir runs up to and including the last '\' or '/';
// ext is the last '.' of the final component and what follows it; fname is
// the rest. Any output may be null. Outputs are std::string, so nothing is
// cut.
void SplitPath(const char* path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext);

} // namespace pl
