#pragma once
#include <cstdint>

// What the framework knows of each code's payload: the length of its
// payload class (a record of that code must be at least that long) and
// where its texts lie. Codes whose payload belongs to other classes (game
// objects, AI tasks, modes) need only the header.
class NfEventLayout {
public:
    // Smallest valid length of a record with this code and target.
    static unsigned MinimumSize(uint32_t code, uint32_t target);
    // Forces the terminating NUL of every text field of a record of this
    // code (record holds length bytes plus a zero byte after them).
    static void TerminateTexts(unsigned char* record, unsigned length);
};
