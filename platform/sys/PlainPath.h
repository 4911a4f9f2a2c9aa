#pragma once

// Names that come from data or from a peer and are joined to a folder of
// ours (package entries, script includes, transferred files) must stay in
// that folder, whatever the file system does with them.
namespace pl {

// True for a plain relative path: not empty; '\' or '/' between its parts;
// no drive (no ':' at all); no part that is empty (so no leading, trailing
// or doubled separator), "." or ".."; no control character.
bool IsPlainRelativePath(const char* path);

} // namespace pl
