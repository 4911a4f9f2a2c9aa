#include "DatagramReplay.h"
#include "FuzzFixtures.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs the fuzzer found (tools/fuzz, datagram_fuzz) and its seeds: each
// plays through both transports without a fault.
TEST(NetDatagramReplay, FuzzFindingsStayFixed)
{
    LogCapture quiet;
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz")) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(path);
        netreplay::Replay(bytes.data(), bytes.size());
    }
}
