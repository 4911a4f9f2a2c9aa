// Feeds arbitrary categories to the house editor's object picker through
// the ".object" files of its catalogue: the tabs show at most the front of
// a category, the categories past the sixteenth share one tab, and every
// object that may be listed is listed once under its own category's tab.
#include "FrameworkFuzzKit.h"
#include "PickerFuzzCheck.h"
#include "TempFolder.h"
#include "voengine/core/CoreTestKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    // One data root and one framework root for the run.
    static TempFolder folder;
    static const bool ready = [] {
        pl::SetDataRoot(folder.Path());
        return folder.Ok() && housetest::WriteScene();
    }();
    if (!ready)
        fuzzkit::Fail("the data root cannot be made");
    static coretest::TestMain main;
    static NfDatabase* database = main.MakeDatabase();
    if (!database)
        fuzzkit::Fail("no database");
    if (const char* why = pickerfuzz::Check(main, data, size))
        fuzzkit::Fail(why);
    return 0;
}
