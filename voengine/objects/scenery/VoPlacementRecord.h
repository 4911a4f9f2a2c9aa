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
//
// World initialisation reads only the tag and the name (Identify): the older
// tags "INS0" to "INS2" are recognised and ignored, and a name that ends
// inside the data is enough to make an instance. An instance binding to its
// null reads the whole record (Parse).
class VoPlacementRecord {
public:
    enum Kind { kNone, kIgnored, kPlacement };

    static constexpr unsigned kTagIns3 = 0x494E5333u;
    static constexpr unsigned kTagIns0 = 0x494E5330u;
    static constexpr int kNameOffset = 4;
    static constexpr int kNameSize = 128;
    static constexpr int kTextOffset = kNameOffset + kNameSize;
    // The longest parameter text kept; a longer one is cut.
    static constexpr int kMaxText = 4096;

    // What a null's user data of at least four bytes places; for "INS3" the
    // type name is the text after the tag, which must end inside the data
    // (else kNone).
    static Kind Identify(const char* data, int size, std::string* typeName);

    // False (fields empty) unless the data holds the tag and a terminated
    // name within its 128-byte field.
    bool Parse(const char* data, int size);

    const std::string& GetTypeName() const { return m_type; }
    const std::string& GetText() const { return m_text; }
    // The record names this type (ignoring case).
    bool Names(const char* type) const;

private:
    std::string m_type;
    std::string m_text;
};
