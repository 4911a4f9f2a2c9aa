#pragma once

// Heap string with a cached hash; names are compared hash first, then text.
class EkString {
public:
    EkString();
    EkString(const char* s);
    EkString(const EkString& s);
    ~EkString();

    void Clear();
    EkString& operator=(const char* s);
    EkString& operator=(const EkString& s);
    EkString operator+(const char* s) const;
    EkString operator+(const EkString& s) const;

    // Same pointer (so an empty string equals null), else byte-wise equal;
    // false when either side is null.
    bool operator==(const char* s) const;
    bool operator==(const EkString& s) const;
    bool operator==(int h) const;

    operator int() const;
    operator const char*() const { return text; }
    const char* GetString() const { return text; }
    int GetLength() const { return length; }

    // printf-style; the result may be of any length.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int GetHashValue() const;
    // For a caller that changed the text in place.
    void NotifyChange() { hashValid = false; }

private:
    void Assign(const char* s, int n);

    mutable bool hashValid;
    mutable int hash;
    int length;
    char* text;
};
