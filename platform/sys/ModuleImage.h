#pragma once
#include <cstddef>
#include <string>

// Reading a module's exported data straight from its file, without loading
// it: no code of the module runs (not even its static constructors), so a
// loader can refuse a module of the wrong version before trusting any of it.
// Only modules of this machine's kind are read (ELF, little-endian, 64-bit);
// every offset, size and index taken from the file is checked against it.
namespace pl {

// Copies the first size bytes of the initialised exported object name into
// out. False, with why (when given) telling the reason, when the file cannot
// be read, is no module of this machine, lacks such an exported object, or
// the object is shorter than size. An object in zero-filled storage reads
// as zeros.
bool ReadModuleExport(const char* path, const char* name, void* out, size_t size, std::string* why = nullptr);

// The same on a module image already in memory (for tests and fuzzing).
bool ReadModuleExport(const unsigned char* image, size_t imageSize, const char* name, void* out, size_t size,
                      std::string* why = nullptr);

} // namespace pl
