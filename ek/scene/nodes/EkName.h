#pragma once
#include <string>

// Name and optional prefix of a scene thing. Both texts are heap copies
// owned by the name; a name is void when it has neither.
class EkName {
public:
    EkName();
    ~EkName();
    EkName(const EkName&) = delete;

    // Forgets both texts without freeing them.
    void Clear();
    void Free();
    void SetName(const char* s);
    void SetPrefix(const char* s);
    EkName& operator=(const EkName& other);

    char* GetName() const { return name; }
    char* GetPrefix() const { return prefix; }
    bool IsVoid() const { return !name && !prefix; }

    // exact: equal ignoring case; otherwise the name begins with s
    // (case-sensitive).
    bool CmpName(const char* s, bool exact) const;
    bool CmpPrefix(const char* s) const;
    // Names without prefixes never match.
    bool Cmp(const EkName& other) const;
    bool operator==(const EkName& other) const { return Cmp(other); }

    // name then suffix (either may be NULL), cut to 255 characters: the
    // names of duplicates.
    static std::string WithSuffix(const char* name, const char* suffix);

    char* name;
    char* prefix;
};
