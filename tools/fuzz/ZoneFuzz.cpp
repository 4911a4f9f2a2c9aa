// Feeds arbitrary text to the language table loader. The table never grows
// beyond its bound, and every lookup gives a text.
#include "FrameworkFuzzKit.h"
#include "voengine/core/console/VoConsole.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    const std::string path = fuzzkit::Scratch(".loc", data, size);
    NfZone zone;
    zone.Load(path.c_str());
    if (zone.GetCount() > NfZone::kMaxEntries)
        fuzzkit::Fail("the table grew past its bound");
    for (unsigned n = 0; n < zone.GetCount() && n < 4096; ++n)
        fuzzkit::Touch(zone.GetText(int(n)));
    fuzzkit::Touch(zone.GetText(-1));
    fuzzkit::Touch(zone.GetText(int(zone.GetCount())));
    return 0;
}
