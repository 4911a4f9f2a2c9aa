// libFuzzer target: a window tree reading a layout file (windows with
// children, and children of children, read one block each).
#include "kivpack/KpFile.h"
#include "voengine/gui/VoWindow.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/vo_layout_fuzz_" + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Without a framework root the windows stay out of every list.
    VoWindow top(0, nullptr, 0);
    top.LoadLayout(path.c_str(), nullptr);
    return 0;
}
