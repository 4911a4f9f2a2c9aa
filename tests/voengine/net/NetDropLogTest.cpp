/*
 * Checks that NetDropLog writes at most one line a second and adds the number of drops it kept
 * quiet about.
 */
#include "voengine/net/NetDropLog.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(NetDropLog, SaysWhyOnceASecondAndHowManyWentUnmentioned)
{
    LogCapture log;
    NetDropLog drops("UdpServer");
    const pl::NetAddress from = pl::NetAddress::Ipv4(0xc0a80002, 4000);
    drops.Note(from, "shorter than a header", 5000);
    drops.Note(from, "bad reliable flag", 5500);
    drops.Note(from, "bad reliable flag", 5999);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "UdpServer: dropped a datagram from 192.168.0.2: shorter than a header\n");
    // Exactly 1000 ms after the line logged at 5000, which is already enough; the two counted are
    // those at 5500 and 5999.
    drops.Note(from, "local-only message from the wire", 6000);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1],
              "UdpServer: dropped a datagram from 192.168.0.2: local-only message from the wire (2 more dropped "
              "before)\n");
}
