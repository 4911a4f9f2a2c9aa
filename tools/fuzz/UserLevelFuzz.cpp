// Feeds arbitrary bytes to the house editor's user level readers as a
// ".level" file: the record readers, the level checksum, writing it back
// and the level script made from its texts. Whatever they accept is
// bounded, sums without overflow and keeps every text in its literal.
#include "FrameworkFuzzKit.h"
#include "UserLevelFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    if (const char* why = userlevelfuzz::Check(data, size))
        fuzzkit::Fail(why);
    return 0;
}
