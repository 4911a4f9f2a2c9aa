// Feeds arbitrary bytes to the house editor's load dialog description as a
// level and the world it names: the world is read only from a safe path in
// the worlds' folder, and its name and the description stay bounded and
// printable.
#include "FrameworkFuzzKit.h"
#include "LevelSummaryFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    if (const char* why = levelsummaryfuzz::Check(data, size))
        fuzzkit::Fail(why);
    return 0;
}
