#pragma once
#include <string>
#include <vector>

// The text of a key binding: console lines ("parts") separated by "|"; a
// part that starts with "+" or "-" names a command that takes a state.
// Bindings are kept in a normal form that "user.ini" gives back unchanged:
// every part without blanks around it, no empty parts.
namespace binding {

// The longest part and the longest whole text (the program's line buffers
// hold 256 bytes), and the most parts a saved "bind" line can carry (the
// console reads 16 arguments: the key and 15 texts).
constexpr size_t kMaxPart = 255;
constexpr size_t kMaxText = 255;
constexpr size_t kMaxParts = 15;

// The parts of a text as they run (blanks and "|" between parts skipped).
std::vector<std::string> Parts(const char* text);
// The normal form of text; false with the reason (a console line without
// its newline) when the text cannot be kept: too long, too many parts, no
// part at all, a double quote or a control character.
bool Normalize(const char* text, std::string* out, std::string* reason);
// The saved form: each part quoted as the console reads it back
// (NfConsoleLine::Quote), one blank between them.
std::string Quoted(const char* text);

} // namespace binding
