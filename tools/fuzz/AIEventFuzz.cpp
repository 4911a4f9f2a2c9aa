// Feeds arbitrary events to the computer pilot (task records, route
// points, settings), the ground base and the bathtub: the first byte picks
// the receiver, the rest is an event record processed as the host would,
// with a refresh after it. Anything but a clean refusal or a sane change
// (a crash, a sanitizer report, a queue past its cap, a number that is no
// longer finite) is a finding.
#include "AIFuzzRig.h"
#include "FrameworkFuzzKit.h"

namespace {
aifuzz::Rig* g_rig = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_rig = new aifuzz::Rig;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const char* fault = g_rig->Feed(data, size))
        fuzzkit::Fail(fault);
    return 0;
}
