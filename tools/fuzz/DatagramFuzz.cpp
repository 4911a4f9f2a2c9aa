// Feeds arbitrary runs of datagrams to the network transport: the datagram
// reader and the receive paths of a server and a client transport, with time
// moving and messages taken out in between (see DatagramReplay.h for the
// format). A crash, a sanitizer report or a broken invariant is a finding.
#include "DatagramReplay.h"
#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzz::Quiet, nullptr);
    netreplay::Replay(data, size);
    return 0;
}
