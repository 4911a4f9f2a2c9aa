#pragma once
#include <string>

// The tag at the head of a scene null's user data: "INS3" places an
// interactive object of the type named after it; the older tags "INS0" to
// "INS2" are recognised and ignored; anything else is no placement.
class VoPlacementRecord {
public:
    enum Kind { kNone, kIgnored, kPlacement };

    static constexpr unsigned kTagIns3 = 0x494E5333u;
    static constexpr unsigned kTagIns0 = 0x494E5330u;

    // A record of at least four bytes; for "INS3" the type name is the text
    // after the tag, which must end inside the data (else kNone).
    static Kind Parse(const char* data, int size, std::string* typeName);
};
