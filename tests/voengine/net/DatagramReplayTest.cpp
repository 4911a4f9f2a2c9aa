#include "DatagramReplay.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs the fuzzer found (tools/fuzz, datagram_fuzz) and its seeds: each
// plays through both transports without a fault.
TEST(NetDatagramReplay, FuzzFindingsStayFixed)
{
    const std::string dir = std::string(VO_TEST_SOURCE_DIR) + "/fuzz";
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d) << dir;
    LogCapture quiet;
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(e->d_name);
        netreplay::Replay(bytes.data(), bytes.size());
        ++files;
    }
    closedir(d);
    EXPECT_GT(files, 0);
}
