// Feeds arbitrary bytes to the house editor's object catalogue as an
// ".object" file: the scan that catalogues it, the entry's Load of its
// scene and a node placed from it. Whatever is taken stays in the data and
// is finite, and only a loaded entry gives a node.
#include "FrameworkFuzzKit.h"
#include "ObjectFileFuzzCheck.h"
#include "TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    // One data root for the run, with the scene the inputs may name.
    static TempFolder folder;
    static const bool ready = [] {
        pl::SetDataRoot(folder.Path());
        return folder.Ok() && housetest::WriteScene();
    }();
    if (!ready)
        fuzzkit::Fail("the data root cannot be made");
    if (const char* why = objectfuzz::Check(data, size))
        fuzzkit::Fail(why);
    return 0;
}
