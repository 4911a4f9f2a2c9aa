// Feeds arbitrary bytes to the event decoder, as one record from a peer and
// as a record file, and delivers what is accepted into a game this process
// hosts. A record is either refused or taken whole; anything else (a crash,
// a sanitizer report, an accepted record that differs from its bytes in
// more than cut texts) is a finding.
#include "FrameworkFuzzKit.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/VoSession.h"

#include <cstring>

namespace {

class FuzzMain : public NfMain {
public:
    FuzzMain() : NfMain(VoAssembly::MakeLayers())
    {
        m_server = new NfServer(this);
        m_server->Connect("fuzz", true);
        m_engine = new NfEngine(this);
        m_database = new NfDatabase(this);
    }
};

FuzzMain* g_main = nullptr;

void Check(const uint8_t* data, size_t size, const NfEvent& event)
{
    if (size_t(event.GetSize()) != size)
        fuzzkit::Fail("accepted record changed its size");
    size_t differences = 0;
    for (size_t i = 0; i < size; ++i)
        if (event.GetData()[i] != data[i]) {
            if (event.GetData()[i] != 0)
                fuzzkit::Fail("accepted record changed a byte to something but a text end");
            ++differences;
        }
    if (differences > 1)
        fuzzkit::Fail("accepted record cut more than one text");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    // Made once and kept: the game it hosts lives across inputs.
    g_main = new FuzzMain;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NfEvent event(0, EVENT_DELUID);
    if (NfEvent::Decode(data, size, &event)) {
        Check(data, size, event);
        event.Process(g_main);
    }
    NfEventRecordReader reader;
    reader.Assign(data, size);
    size_t walked = 0;
    while (reader.Next(&event)) {
        walked += size_t(event.GetSize());
        if (walked > size)
            fuzzkit::Fail("a record file gave more than it holds");
        event.Process(g_main);
    }
    return 0;
}
