#pragma once
#include <string>

// The placement record a level null carries as user data: "INS3", the type
// name (128 bytes, NUL-terminated, compared without regard to case) and the
// type's parameter text after it:
//
//   0   4  'I' 'N' 'S' '3'
//   4 128  type name
//   132 .. parameter text, NUL-terminated (or ended by the data)
//
// The bytes come from a level file, which may come from another machine:
// every field is read within the data's length.
class VoPlacementRecord {
public:
    static constexpr int kNameOffset = 4;
    static constexpr int kNameSize = 128;
    static constexpr int kTextOffset = kNameOffset + kNameSize;
    // The longest parameter text kept; a longer one is cut.
    static constexpr int kMaxText = 4096;

    // False (fields empty) unless the data holds the tag and a terminated
    // name.
    bool Parse(const char* data, int size);

    const std::string& GetTypeName() const { return m_type; }
    const std::string& GetText() const { return m_text; }
    // The record names this type (ignoring case).
    bool Names(const char* type) const;

private:
    std::string m_type;
    std::string m_text;
};
