#pragma once
#include <cstdio>
#include <string>

// File names in the game's data are written the Windows way: backslashes and
// inconsistent letter case ("Graphics\Fonts\System8.fnt" next to
// "graphics\fonts"). These helpers map such names onto the Linux file system:
// '\' becomes '/', and every component that exists is matched without regard
// to case (an exact match wins). Relative names are relative to the data
// root, a setting of this layer; the process's working directory is never
// changed or relied on beyond the empty root.
namespace pl {

// The folder relative names are resolved against: "" (the default) is the
// process's current directory. Set it at start-up, before other threads open
// files; it is read, not locked.
void SetDataRoot(const std::string& root);
const std::string& DataRoot();

// The name as it exists on disk. Components that do not exist are kept as
// given, so the result also names a file about to be created. A trailing
// separator is kept; "." and ".." are passed through. A relative name comes
// back below the data root when one is set (as the root was given, then '/',
// then the resolved name), so the result is usable as it is.
std::string ResolvePath(const char* path);

// fopen through ResolvePath. A directory never opens as a file.
FILE* FOpen(const char* path, const char* mode);

// mkdir -p; existing folders are reused whatever their case. True when the
// whole path is a directory afterwards; otherwise errno tells why.
bool MakeDirs(const char* path);

// True for any existing entry, file or directory.
bool FileExists(const char* path);
bool IsDirectory(const char* path);
// True for a regular file (a link counts as what it points at).
bool IsFile(const char* path);
// Removes a file (not a directory); a symbolic link is removed itself.
bool RemoveFile(const char* path);
// Renames, replacing an existing target.
bool RenameFile(const char* from, const char* to);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const char* path);
// Removes a folder with everything in it (links are removed, not followed),
// or a single file. True when nothing is left, also when nothing was there.
bool RemoveTree(const char* path);

// The absolute name with every link, "." and ".." taken out; "" when the
// entry does not exist (or a link in it points nowhere). Two names of the
// same file or folder have the same canonical path.
std::string CanonicalPath(const char* path);
// The resolved name made absolute: a relative name is taken against the
// data root, or the process's current directory while the root is empty
// (how names typed on a command line are meant). The entry need not exist.
std::string AbsolutePath(const char* path);
// True when the entry itself is a symbolic link (whatever it points at).
bool IsSymbolicLink(const char* path);
// Makes link a symbolic link to target (taken as given, best absolute);
// false (errno set) when link exists or its folder cannot take it.
bool MakeLink(const char* target, const char* link);

// Creates a new, empty file of a name nobody else holds in the folder of
// path (path followed by six characters) and opens it for binary writing;
// tempPath receives its name in the same terms as path. For writes that
// replace path only once complete: write, close, RenameFile. Null (errno
// set) when the folder cannot take it.
FILE* CreateTempBeside(const char* path, std::string* tempPath);
// Creates a new folder named prefix + six characters in inFolder; made
// receives its name in the caller's terms (inFolder, '/', the name).
bool MakeTempFolder(const char* inFolder, const char* prefix, std::string* made);

// Splits a path the way the C runtime's _splitpath does: drive is "X:" when
// the path starts with one; dir runs up to and including the last '\' or '/';
// ext is the last '.' of the final component and what follows it; fname is
// the rest. Any output may be null. Outputs are std::string, so nothing is
// cut.
void SplitPath(const char* path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext);

} // namespace pl
