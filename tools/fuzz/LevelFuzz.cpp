// Feeds arbitrary bytes to the mission's readers of outside files: level,
// world and object files and the placement records of scene nulls (the
// first byte chooses which). Whatever they accept is bounded and safe.
#include "FrameworkFuzzKit.h"
#include "LevelFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    if (const char* why = levelfuzz::Check(data, size))
        fuzzkit::Fail(why);
    return 0;
}
