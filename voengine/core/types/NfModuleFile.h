#pragma once
#include <string>

// Where type plug-ins and mode modules may come from, and their version
// check. Modules run with the program's rights, so only the program's own
// module folders are searched (relative to the data root, never through
// "..", never the download cache), and a module's exported nfVersion is
// read from its file before the module is loaded, so that none of its code
// runs when it is of another version.
namespace nfmodule {

// A folder of our own: relative, without a drive, without a ".." part and
// not inside the download cache "cache\".
bool IsOwnFolder(const char* folder);
// The file's exported nfVersion equals kVersion (NfPlugin.h); why (when
// given) says what is wrong otherwise.
bool HasVersion(const char* path, std::string* why);
// The file name part of a path (after the last '\' or '/').
const char* FileName(const char* path);

} // namespace nfmodule
