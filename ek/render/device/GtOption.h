#pragma once
#include <cstdint>
#include "ek/render/device/GtTypes.h"

class GtDevice;

// One named setting of a device, in the device's doubly linked option list.
// The value, range and entries are public: the creator fills them after
// construction, callers change the value and then call
// GtDevice::ApplyOptions. Values outside the range are not rejected.
class GtOption {
public:
    static constexpr int kMaxEntries = 16;
    static constexpr int kTextSize = 256;

    char* name;    // heap copy; may be null
    GT_TYPE type;
    union Value {
        bool b;                                       // GT_TYPE_BOOL
        int32_t i;                                    // GT_TYPE_INT
        float f;                                      // GT_TYPE_FLOAT
        char text[kTextSize];                         // GT_TYPE_TEXT, up to 255 characters
        struct { int32_t value, min, max; } intRange;   // GT_TYPE_INT_RANGE
        struct { float value, min, max; } floatRange;   // GT_TYPE_FLOAT_RANGE
        struct {
            int32_t index;                 // the chosen entry
            int32_t count;
            char* entries[kMaxEntries];    // heap copies, owned by the option
        } list;                                       // GT_TYPE_LIST
    } value;

    // Appends the option at the tail of the device's list.
    GtOption(GtDevice* device, const char* name, GT_TYPE type);
    // Frees the name and list entries and unlinks the option.
    ~GtOption();

    GtOption(const GtOption&) = delete;
    GtOption& operator=(const GtOption&) = delete;

    GtOption* GetNext() const { return next; }
    GtOption* GetPrev() const { return prev; }
    GtDevice* GetDevice() const { return device; }

    // Stores a heap copy of text as list entry index (0 to 15) and raises
    // the count to cover it; false for other kinds or indices.
    bool SetEntry(int index, const char* text);
    // Copies text (cut to 255 characters) into a GT_TYPE_TEXT value.
    void SetText(const char* text);

private:
    GtOption* next = nullptr;
    GtOption* prev = nullptr;
    GtDevice* device = nullptr;
};
