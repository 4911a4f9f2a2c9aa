// Feeds arbitrary text to the scripted input's reader (vorun's --input):
// every line is read, and what it adds is taken out again.
#include "platform/input/InputBuffer.h"
#include "platform/input/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    pl::InputBuffer buffer;
    pl::InputScript script(&buffer);
    std::string error;
    script.Run(text.c_str(), &error);
    pl::InputItem item;
    while (buffer.NextKey(&item)) {
    }
    while (buffer.NextMouse(&item)) {
    }
    uint32_t c = 0;
    while (buffer.NextCharacter(&c)) {
    }
    int32_t x = 0, y = 0;
    buffer.TakePointer(&x, &y);
    return 0;
}
