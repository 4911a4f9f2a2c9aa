// libFuzzer target: the GUI's outside data. A first byte 1 makes the rest
// a layout file read by a text button (its "rw" key), 2 server
// descriptions as discovery hands them to the server list (157-byte
// records, the same server possibly more than once); any other input is a
// layout file read by a window tree (windows with children, and children
// of children, read one block each).
#include "FuzzInput.h"
#include "voengine/gui/VoGui.h"
#include "voengine/net/VoNet.h"

#include <string>

namespace {

void ReadLayout(const uint8_t* data, size_t size, bool button)
{
    const std::string path = fuzz::WriteInput(data, size, ".txt");
    if (path.empty())
        return;
    // Without a framework root the windows stay out of every list.
    if (button) {
        GadTextButton ok(0, 0, "Ok", nullptr, 0, nullptr);
        ok.LoadLayout(path.c_str(), nullptr);
        ok.OnScaling();
    } else {
        VoWindow top(0, nullptr, 0);
        top.LoadLayout(path.c_str(), nullptr);
    }
}

void ListServers(const uint8_t* data, size_t size)
{
    GadServerList list(0, 0, 400, 200, nullptr, 0);
    for (size_t at = 0; at + NetServerInfo::kSize <= size; at += NetServerInfo::kSize) {
        NetServerInfo info;
        if (info.Read(data + at, NetServerInfo::kSize))
            list.AddServer(&info);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0]) {
    case 1: ReadLayout(data + 1, size - 1, true); break;
    case 2: ListServers(data + 1, size - 1); break;
    default: ReadLayout(data, size, false); break;
    }
    return 0;
}
